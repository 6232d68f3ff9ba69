// Converting the level's song to Ogg Vorbis beside the level, which the
// package export asks for. The encoder writes a temporary file renamed over
// the result only when it is whole, so a failed or cancelled run keeps what
// was there; the level is not saved here (the export saves it).
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/editor_look.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/ogg_conversion.h"
#include "platform/core/gameobject.h"
#include "platform/audio/audio_loader.h"
#include "platform/core/log.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace zt {

namespace fs = std::filesystem;
using namespace zt::platform;

void scnEditor::buildConvertControls() {
    if (ui::Button* b = popupOggConvert.get()) {
        b->onClick.removeAllListeners();
        b->onClick.addListener([this] { StartSongConversion(); });
    }
}

void scnEditor::StartSongConversion() {
    if (convertRoutine_ && Routines::running(convertRoutine_)) return;
    convertRoutine_ = startRoutine(ConvertSongToOggCo());
}

void scnEditor::oggConCallback(float percent) {
    if (ui::Slider* s = oggConversionBar.get()) s->setValue(percent / 100);
    char pct[16];
    std::snprintf(pct, sizeof pct, "%.0f%%", std::round(percent));
    if (ui::Text* t = oggConversionBarText.get()) t->setText(KvString::Get("editor.dialog.converting") + "  " + pct);
}

Routine scnEditor::ConvertSongToOggCo() {
    auto buttons = [this](bool on) {
        for (ui::Button* b : {popupOggCancel.get(), popupOggConvert.get()})
            if (b) b->setInteractable(on);
    };
    buttons(false);
    if (ui::Slider* s = oggConversionBar.get()) s->gameObject()->setActive(true);
    oggConCallback(0);

    const fs::path source = songToConvert;
    const std::string resultName = source.stem().string() + ".ogg";
    const fs::path result = fs::path(levelPath()).parent_path() / resultName;
    auto useResult = [this, &resultName] {
        levelData().setSongFilename(resultName);
        UpdateSongAndLevelSettings();
        if (CustomLevel* c = customLevel()) c->ReloadAssets();
    };
    std::error_code ec;
    if (fs::exists(result, ec)) {
        useResult();
        ShowNotification(KvString::Get("editor.notification.oggAlreadyExists"));
        buttons(true);
        ShowPopup(false, PopupType::OggEncode, false);
        co_return;
    }
    // The encoder reads the whole clip: decoded at once, never streamed as
    // the song player's clips are.
    AudioLoadResult loaded = loadAudioClip(source.string(), AudioType::Auto, false);
    std::shared_ptr<AudioClip> clip = loaded ? loaded.clip : nullptr;
    if (!clip || clip->samples() == 0) {
        Log::warning("Editor: Cannot load " + source.string() + " for the conversion" +
                     (loaded.message.empty() ? std::string() : ": " + loaded.message));
        buttons(true);
        ShowPopup(true, PopupType::ConversionError, true);
        co_return;
    }
    Log::info("Editor: Converting " + source.filename().string() + " to " + resultName);
    auto outcome = std::make_shared<OggEncodeOutcome>();
    co_await AudioclipToOggEncoder::EncodeToOgg(clip, 0, clip->length(), result.string(),
                                                [this](float p) { oggConCallback(p); }, outcome);
    buttons(true);
    if (ui::Text* t = oggConversionBarText.get()) t->setText(KvString::Get("editor.dialog.convert"));
    if (!outcome->written) {
        Log::error("Editor: The conversion to " + result.string() + " failed: " + outcome->error);
        ShowPopup(true, PopupType::ConversionError, true);
        co_return;
    }
    useResult();
    Log::info("Editor: Song converted to " + result.string());
    ShowPopup(true, PopupType::ConversionSuccesful, true);
}

}  // namespace zt
