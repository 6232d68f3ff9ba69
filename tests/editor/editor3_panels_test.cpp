// The inspector panels in the editor scene: tabs follow the selected floor's
// events, pages bind the n-th event of a type, controls correct what is
// typed, and an edit is one undo step.
#include <chrono>
#include <thread>

#include "core/scr_floor.h"
#include "editor/artist_services.h"
#include "editor/inspector.h"
#include "editor_scene_fixture.h"
#include "foundation/kv_constants.h"
#include "platform/json/reader.h"

namespace zt::test {
namespace {

// The tests drive the scene's two inspector panels by direct calls, with no mouse or frames, and
// read the results back from ed->events(), ed->levelData() or the panels' own state. Here events()
// is the level-events panel, while ed->events() is the level's event list. Tests either push
// events straight into that list and then select a floor, which makes the panel show them, or
// select first and add through the inspector functions. Controls are looked up by page and key,
// and the artist list test at the end needs no scene.
struct InspectorTest : EditorSceneTest {
    InspectorPanel* events() { return ed->levelEventsPanel.get(); }
    InspectorPanel* settings() { return ed->settingsPanel.get(); }
    // Appends without going through inspector::AddEventAtSelected, so nothing is refused as a
    // repeat and the n-th call of a test is entry n - 1 of ed->events(). The tests call it before
    // SelectFloor.
    void add(int floor, LevelEventType t) { ed->events().push_back(std::make_shared<LevelEvent>(floor, t)); }
    // The panel must have a page for the type. A key without a row, or a row whose control is of
    // another class, gives null, so callers assert the result before using it.
    template <class C> C* control(InspectorPanel* p, LevelEventType page, const char* key) {
        Property* row = p->pageOf(page)->find(key);
        return row ? dynamic_cast<C*>(row->control.get()) : nullptr;
    }
    // Hidden tabs remain children of the tab strip, so the active flag decides what counts as
    // shown. The names come out in the order of the children, which lets a test check the order of
    // the tabs too.
    std::vector<std::string> shownTabs() {
        std::vector<std::string> out;
        for (auto* c : events()->tabs->transform().children())
            if (c->gameObject()->activeSelf()) out.push_back(c->gameObject()->getComponent<InspectorTab>()->typeName);
        return out;
    }
};

TEST_F(InspectorTest, AFloorShowsOneTabPerTypeAndCyclesThroughRepeats) {
    // Flash lands at list entries 0, 2 and 3 with MoveCamera between them at 1, so cycling has to
    // count by type and not by list position. The SetSpeed on floor 3 must bring up no tab for
    // floor 2.
    add(2, LevelEventType::Flash);
    add(2, LevelEventType::MoveCamera);
    add(2, LevelEventType::Flash);
    add(2, LevelEventType::Flash);
    add(3, LevelEventType::SetSpeed);
    ed->SelectFloor(ed->floors()[2].get());
    EXPECT_EQ(shownTabs(), (std::vector<std::string>{"Flash", "MoveCamera"}));  // schema order
    EXPECT_EQ(events()->selectedEventType, LevelEventType::MoveCamera);        // lowest type first
    EXPECT_EQ(events()->selectedEvent, ed->events()[1].get());

    // The index counts the floor's events of that type: 0 is list entry 0, and stepping back from
    // it wraps to index 2, which is list entry 3.
    events()->ShowPanel(LevelEventType::Flash, 0);
    CycleButtons* cycle = events()->tabOf(LevelEventType::Flash)->cycleButtons.get();
    ASSERT_TRUE(cycle);
    EXPECT_TRUE(cycle->gameObject()->activeSelf());
    cycle->CycleEvent(false);  // back from the first goes to the last
    EXPECT_EQ(events()->selectedEvent, ed->events()[3].get());
    cycle->CycleEvent(true);  // on from the last goes to the first
    EXPECT_EQ(events()->selectedEvent, ed->events()[0].get());
    EXPECT_FALSE(events()->tabOf(LevelEventType::SetSpeed)->cycleButtons);  // a solo type never cycles
    // GetEventNum itself does not wrap: -1 gives null although three Flash events exist, and so
    // does index 0 of a type the floor has no event of.
    EXPECT_EQ(events()->GetEventNum(LevelEventType::Flash, -1), nullptr);
    EXPECT_EQ(events()->GetEventNum(LevelEventType::SongSettings, 0), nullptr);

    // The events stay in the level; the tabs go because no floor is selected.
    ed->DeselectFloors();
    EXPECT_TRUE(shownTabs().empty());
}

TEST_F(InspectorTest, AddingAndRemovingOnTheSelectedFloorKeepsOneSoloEvent) {
    ed->SelectFloor(ed->floors()[1].get());
    inspector::AddEventAtSelected(LevelEventType::SetSpeed);
    // This second call adds nothing, as floor 1 already has its SetSpeed, so three calls leave two
    // events.
    inspector::AddEventAtSelected(LevelEventType::SetSpeed);
    inspector::AddEventAtSelected(LevelEventType::Bloom);
    ASSERT_EQ(ed->events().size(), 2u);
    EXPECT_EQ(events()->selectedEventType, LevelEventType::Bloom);
    inspector::RemoveEventAtSelected(LevelEventType::Bloom);
    ASSERT_EQ(ed->events().size(), 1u);
    // One undo brings back just the removed Bloom, taking the count from 1 to 2, so the removal is
    // a step of its own and not merged with the additions.
    ed->Undo();
    EXPECT_EQ(ed->events().size(), 2u);
}

TEST_F(InspectorTest, AnEditIsOneUndoStepAndShowingAPageWritesNothing) {
    settings()->ShowPanel(LevelEventType::SongSettings);
    // Comparing the encoded text covers the settings as a whole, so a page that wrote back some
    // other field while being shown would be noticed as well.
    const std::string before = ed->levelData().songSettings.Encode(true);
    const size_t steps = ed->undoStates.size();
    settings()->ShowPanel(LevelEventType::SongSettings);
    EXPECT_EQ(ed->levelData().songSettings.Encode(true), before);
    auto* bpm = control<PropertyControl_Text>(settings(), LevelEventType::SongSettings, "bpm");
    ASSERT_TRUE(bpm);
    // Counted again right before the edit, so the check for exactly one more undo state measures
    // the edit alone.
    const size_t afterShow = ed->undoStates.size();
    bpm->inputField->setText("142.5");
    bpm->OnEndEdit();
    EXPECT_EQ(ed->levelData().songSettings.GetFloat("bpm"), 142.5f);
    EXPECT_EQ(ed->undoStates.size(), afterShow + 1);
    EXPECT_GE(afterShow, steps);
    ed->Undo();
    EXPECT_EQ(ed->levelData().songSettings.Encode(true), before);
}

TEST_F(InspectorTest, TextAndVectorFieldsCorrectWhatIsTyped) {
    struct Case {
        const char* row;
        const char* typed;
        const char* shown;
    };
    // Text that is no whole number falls back to the default, so "12abc" gives 1 and not 12, and
    // an empty Float gives its 2.5. Numbers outside a limit move to it: 500 becomes 360 and -3.25
    // becomes 0. The lowest 32-bit integer must survive where no limit is set, and a String keeps
    // its outer spaces.
    const Case cases[] = {
        {R"({"name": "n", "type": "Int", "default": 1, "max": 360})", "12abc", "1"},
        {R"({"name": "n", "type": "Int", "default": 1, "max": 360})", "500", "360"},
        {R"({"name": "n", "type": "Int"})", "-2147483648", "-2147483648"},
        {R"({"name": "n", "type": "Float", "default": 2.5})", "", "2.5"},
        {R"({"name": "n", "type": "Float", "min": 0})", "-3.25", "0"},
        {R"({"name": "n", "type": "String"})", " as typed ", " as typed "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " <- " + c.typed);
        // The control holds a plain pointer to this object, so it has to outlive the control's
        // use; it stays in scope until after the destroy call.
        PropertyInfo info(platform::json::read(c.row).value, nullptr);
        auto* go = platform::GameObject::create("T");
        auto* t = go->addComponent<PropertyControl_Text>();
        t->propertyInfo = &info;
        t->Setup(false);
        t->inputField->setText(c.typed);
        // No OnEndEdit is called here: reading text() after setText must already give the
        // corrected value.
        EXPECT_EQ(t->text(), c.shown);
        platform::GameObject::destroy(go);
    }
    // The limit applies to x and y separately. From (12, -3), x drops to 10, while y is below its
    // limit of 5 and, with no minimum given, stays at -3.
    PropertyInfo vec(platform::json::read(R"({"name": "v", "type": "Vector2", "max": [10, 5]})").value, nullptr);
    auto* go = platform::GameObject::create("V");
    auto* v = go->addComponent<PropertyControl_Vector2>();
    v->propertyInfo = &vec;
    v->Setup(false);
    v->setText("(12, -3)");
    EXPECT_EQ(v->text(), "(10, -3)");
    // One unreadable component resets the pair: the result is (0, 0) and not (0, -3).
    v->inputX->setText("x");
    EXPECT_EQ(v->text(), "(0, 0)");
    platform::GameObject::destroy(go);
}

TEST_F(InspectorTest, AnAngleOffsetStaysWithinTheTurnOfTheFloor) {
    ed->SelectFloor(ed->floors()[2].get());  // straight on: a half turn
    // Adding also makes the new event the one the panel shows, so the Flash page edits it without
    // a ShowPanel call. It is the last entry of the list, which is why back() reads it below.
    inspector::AddEventAtSelected(LevelEventType::Flash);
    auto* offset = control<PropertyControl_Text>(events(), LevelEventType::Flash, "angleOffset");
    ASSERT_TRUE(offset);
    // The half turn gives a range of 0 to 180: 400 comes down to 180, -5 comes up to 0 and 45.5
    // passes unchanged. The unchanged value goes last because the field's text is compared with it
    // after the loop.
    for (auto [typed, written] : {std::pair{"400", 180.0f}, {"-5", 0.0f}, {"45.5", 45.5f}}) {
        offset->inputField->setText(typed);
        offset->OnEndEdit();
        EXPECT_EQ(ed->events().back()->GetFloat("angleOffset"), written) << typed;
    }
    EXPECT_EQ(offset->inputField->text(), "45.5");
}

TEST_F(InspectorTest, ChoicesAreButtonsUnderThreeValuesAndEasesLeaveOutTheInternalOnes) {
    auto* toggle = control<PropertyControl_Toggle>(settings(), LevelEventType::LevelSettings, "seizureWarning");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->buttons.size(), 2u);
    EXPECT_FALSE(toggle->dropdown);
    // No floor is selected here, so the page and its list of choices must exist before an event is
    // bound to them.
    auto* ease = control<PropertyControl_Toggle>(events(), LevelEventType::MoveCamera, "ease");
    ASSERT_TRUE(ease && ease->dropdown);
    for (const char* hidden : {"Unset", "INTERNAL_Zero", "INTERNAL_Custom"})
        EXPECT_EQ(std::find(ease->enumValList.begin(), ease->enumValList.end(), hidden), ease->enumValList.end());
    auto* relative = control<PropertyControl_Toggle>(settings(), LevelEventType::CameraSettings, "relativeTo");
    ASSERT_TRUE(relative);
    EXPECT_EQ(std::count(relative->enumValList.begin(), relative->enumValList.end(), "LastPosition"), 0);
}

TEST_F(InspectorTest, EveryPropertyOfTheSchemaHasItsControl) {
    // Each panel is checked against its own registry. A type without a page ends the test at once,
    // as its rows cannot be looked up, while a missing row or control is reported and the loop
    // goes on to list the others.
    for (auto [panel, registry] : {std::pair{settings(), &GCS::settingsInfo}, {events(), &GCS::levelEventsInfo}})
        for (const auto& [type, info] : *registry)
            for (const auto& [name, p] : info->propertiesInfo) {
                if (p->controlType == ControlType::Hidden) continue;
                PropertiesPanel* page = panel->pageOf(info->type);
                ASSERT_TRUE(page) << type;
                Property* row = page->find(name);
                EXPECT_TRUE(row && row->control) << type << "." << name;
            }
}

TEST_F(InspectorTest, ClickingTheShownTabHidesThePanelUntilItIsClickedAgain) {
    // Both floors carry a Bloom, so the same tab applies after the selection moves from floor 2 to
    // floor 3.
    add(2, LevelEventType::Bloom);
    add(3, LevelEventType::Bloom);
    ed->SelectFloor(ed->floors()[2].get());
    InspectorTab* tab = events()->tabOf(LevelEventType::Bloom);
    platform::ui::PointerEventData right;
    right.button = platform::ui::PointerButton::Right;
    InspectorTab* settingsTab = settings()->tabOf(LevelEventType::SongSettings);
    settingsTab->onPointerClick(right);  // does nothing on the settings panel
    EXPECT_EQ(ed->events().size(), 2u);
    platform::ui::PointerEventData left;
    // Selecting floor 2 has already shown its one event type, so this click lands on the shown tab
    // and hides the panel.
    tab->onPointerClick(left);
    EXPECT_FALSE(events()->showInspector);
    ed->SelectFloor(ed->floors()[3].get());
    EXPECT_FALSE(events()->showInspector);  // kept hidden by the user
    // The tab pointer fetched for floor 2 is used again on floor 3, because a tab belongs to an
    // event type and not to a floor.
    tab->onPointerClick(left);
    EXPECT_TRUE(events()->showInspector);
    // The panel has to be open again at this point, since the right click acts on the event it
    // shows. Of the two Blooms one remains.
    tab->onPointerClick(right);  // removes the shown event
    EXPECT_EQ(ed->events().size(), 1u);
}

TEST_F(InspectorTest, BrowsingInALevelNeverSavedAsksToSaveFirstByKind) {
    // The save request depends on the level having no path yet, so this is checked before the rows
    // are tried.
    ASSERT_TRUE(ed->levelPath().empty());
    const std::pair<LevelEventType, const char*> rows[] = {{LevelEventType::SongSettings, "songFilename"},
                                                          {LevelEventType::BackgroundSettings, "bgImage"},
                                                          {LevelEventType::MiscSettings, "bgVideo"}};
    // Matched to rows by index, so both lists must keep the same order.
    const Popup asked[] = {Popup::SaveBeforeSongImport, Popup::SaveBeforeImageImport, Popup::SaveBeforeVideoImport};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].second);
        settings()->ShowPanel(rows[i].first);
        auto* file = control<PropertyControl_File>(settings(), rows[i].first, rows[i].second);
        ASSERT_TRUE(file);
        // No frames run between the rounds, so a popup from the round before could still count as
        // animating; clearing the flag lets the next one open. As that popup is not closed either,
        // shownPopup is what tells the rounds apart.
        ed->popupIsAnimating = false;
        file->BrowseFile();
        EXPECT_TRUE(ed->showingPopup);
        EXPECT_EQ(ed->shownPopup, asked[i]);
    }
}

TEST_F(InspectorTest, AStarWritesItsRatingAndColoursTheStarsUpToIt) {
    settings()->ShowPanel(LevelEventType::LevelSettings);
    auto* rating = control<PropertyControl_Rating>(settings(), LevelEventType::LevelSettings, "difficulty");
    ASSERT_TRUE(rating);
    const KvConstants& k = KvConstants::data();
    // The order goes up and then down, so stars must also lose their colour: after 10, a click on
    // 1 has to turn the other nine black. The lit stars share the colour of the chosen rating, so
    // a 4 paints the first four in the medium colour.
    for (auto [star, band] : {std::pair{4, k.difficultyMedium}, {10, k.difficultyHardest}, {1, k.difficultyEasy}}) {
        rating->buttons[size_t(star - 1)]->onClick.invoke();
        EXPECT_EQ(ed->levelData().levelSettings.GetInt("difficulty"), star);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rating->stars[size_t(i)]->color(), i < star ? band : platform::Color::black()) << star << " " << i;
    }
}

TEST(ArtistList, EntriesAreReadAsTheServiceWritesThem) {
    // The evidence list arrives as JSON text inside a JSON string and is decoded a second time,
    // with an empty string meaning no evidence. The name loses its outer white space, and a link
    // that is a number, such as the 3 here, counts as no link instead of failing the entry.
    const auto list = ParseArtistList(R"([
        {"id": 7, "name": " Aurora Vale\n", "evidence_url": "", "link_1": "a", "link_2": 3, "status": 1},
        {"id": 8, "name": "B", "evidence_url": "[\"u1\", \"u2\"]", "link_1": "", "link_2": "", "status": 3}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->name, "Aurora Vale");
    EXPECT_EQ((*list)[0]->nameLowercase, "aurora vale");
    EXPECT_TRUE((*list)[0]->evidenceURLs.empty());
    EXPECT_FALSE((*list)[0]->link2);
    EXPECT_EQ((*list)[1]->evidenceURLs, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ((*list)[1]->approvalLevel, ApprovalLevel::Declined);
    // Refused in turn are an object where an array belongs, an entry that lacks its evidence,
    // links and status, and a complete entry whose status of 9 is out of range. Each must give no
    // list and fill in the error text.
    for (const char* bad : {"{}", R"([{"id": 1, "name": "x"}])",
                            R"([{"id": 1, "name": "x", "evidence_url": "", "link_1": "", "link_2": "", "status": 9}])"}) {
        std::string error;
        EXPECT_FALSE(ParseArtistList(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace zt::test
