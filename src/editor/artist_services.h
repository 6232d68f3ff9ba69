// The verified-artist list of the maker's web service: its download and
// records, the approval badge, one row of the artist search, the artist
// disclaimer popup, and the form uploads that the web service accepts.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/scn_editor.h"
#include "foundation/qor_base.h"
#include "platform/net/http.h"
#include "platform/ui/selectable.h"

namespace zt {

class PropertyControl_Text;

struct ArtistDisclaimer {
    int id = 0;
    std::string text, language;
    std::string ToString() const { return "disclaimer (" + language + ")\n" + text; }
};

struct ArtistData {
    int id = 0;
    std::string name, nameLowercase;
    std::vector<std::string> evidenceURLs;
    std::optional<std::string> link1, link2;
    ApprovalLevel approvalLevel = ApprovalLevel::Pending;
    int daysSinceRequest = 0;
    std::vector<ArtistDisclaimer> disclaimers;
    std::string ToString() const;
};

// The member name of an approval level ("Allowed").
const char* ApprovalLevelName(ApprovalLevel a);
// A name as the search compares it: in lower case.
std::string ArtistSearchKey(std::string s);

// Reads the list file; nothing (and *error) unless it is an array of complete entries.
std::optional<std::vector<std::shared_ptr<ArtistData>>> ParseArtistList(const std::string& text,
                                                                        std::string* error = nullptr);

class EditorWebServices : public QorBase {
public:
    static constexpr const char* AllArtists = " ";
    static constexpr const char* ListPath = "/qorvan_dump/qorvan_artists.json";
    // Preferences holding the file server's and the web site's addresses.
    static constexpr const char* FileServerPref = "artistFileServerUrl";
    static constexpr const char* WebsitePref = "artistWebsiteUrl";
    static constexpr int64_t MaxListBytes = int64_t(4) << 20;
    static constexpr double ListTimeout = 20, ConnectTimeout = 5;
    // The list: absent until a download succeeds (and while one runs).
    static inline std::optional<std::vector<std::shared_ptr<ArtistData>>> artists;

    std::shared_ptr<platform::HttpRequest> getArtists;

    // Addresses from the constants asset; empty ones mean no service.
    static std::string fileServer();
    static std::string webSite();
    static std::string webService();
    static std::string verifiedArtistsPath();

    void LoadAllArtists(std::function<void()> onCompleted = {});
    void GetArtists(const std::string& search, std::function<void()> onCompleted);
    void update() override;

    // The uploads; each logs the error or its completion line with the reply.
    std::shared_ptr<platform::HttpRequest> PostArtistRequest();
    std::shared_ptr<platform::HttpRequest> UploadArtist(const std::string& artistName, const std::string& message,
                                                        const std::string& evidenceImagePath,
                                                        const std::string& artistLink1,
                                                        const std::string& artistLink2);
    std::shared_ptr<platform::HttpRequest> UploadArtistDemo();

private:
    struct Pending {
        std::shared_ptr<platform::HttpRequest> req;
        std::string completeLine;
    };
    std::shared_ptr<platform::HttpRequest> sendForm(const std::string& path, platform::HttpForm form,
                                                    const std::string& completeLine);
    std::function<void()> onCompleted_;
    std::vector<Pending> uploads_;
};

class ApprovalLevelBadge : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    platform::Handle<platform::ui::Image> background;
    platform::Handle<platform::ui::Button> button;
    ApprovalLevel approvalLevel = ApprovalLevel::Pending;
    float defaultSize = 22, onlyColorSize = 14;

    static ApprovalLevelBadge* Create(platform::Transform* parent);
    void UpdateUI(ApprovalLevel level, bool onlyColor);
    void ShowDisclaimer();
};

class ArtistUISettings : public QorBase {
public:
    platform::Handle<platform::ui::Text> artistText;
    platform::Handle<platform::ui::Button> button;
    platform::Handle<ApprovalLevelBadge> badge;
    void SetData(const std::string& artist, ApprovalLevel level);
};

class ArtistUIDisclaimer : public QorBase {
public:
    static constexpr const char* ArtistToken = "[artist]";
    static constexpr const char* SelectedArtistKey = "editor.artistDisclaimer.selected";
    static constexpr const char* ApprovalLevelToken = "editor.artistDisclaimer.";
    static constexpr const char* ConditionKey = "editor.artistDisclaimer.condition";
    static constexpr const char* ConditionDescKey = "editor.artistDisclaimer.conditionDescription";
    static constexpr const char* ConditionDeclinedDescKey = "editor.artistDisclaimer.conditionDeclinedDescription";
    static constexpr const char* AcceptConditionKey = "editor.artistDisclaimer.acceptCondition";
    static constexpr const char* TitleKey = "editor.artistDisclaimer.title";
    static constexpr const char* ConfirmKey = "editor.artistDisclaimer.confirm";
    static constexpr const char* CancelKey = "editor.artistDisclaimer.cancel";
    static constexpr const char* CloseKey = "editor.artistDisclaimer.close";

    platform::Handle<platform::ui::Text> selectedArtistText, approvalLevelText, conditionText, conditionDescriptionText,
        conditionCheckText, titleText;
    platform::Handle<platform::ui::Button> confirm, cancel, close, artistPage;
    platform::Handle<platform::ui::Toggle> conditionCheckToggle;
    platform::Handle<platform::GameObject> conditionCheckRect, fader;
    platform::Handle<platform::ui::RectTransform> ownRect;
    platform::Handle<PropertyControl_Text> artistPropertyControl;
    std::shared_ptr<ArtistData> currentArtistData;
    bool onlyChecking = false;

    static ArtistUIDisclaimer* Create(platform::Transform* canvas);
    void SetData(const std::shared_ptr<ArtistData>& data, PropertyControl_Text* artistPC, bool onlyCheckingMode);
    void Confirm();
    void Cancel();
    void Hide();
    void ShowArtistDisclaimer();
    bool showing() const;

private:
    void writeChoice();
};

}  // namespace zt
