// KvInput: button questions for two players, each served by an input scheme,
// and KvCheatCode, the recogniser of one key sequence typed a key at a time.
#pragma once
#include <memory>
#include <vector>

#include "platform/input/keycode.h"

namespace zt {

class KvInputType {
public:
    explicit KvInputType(int schemeIndex) : schemeIndex(schemeIndex) {}
    virtual ~KvInputType() = default;
    int schemeIndex = 0;

    virtual bool IsDown() = 0;
    virtual bool WentDown() = 0;
    virtual bool WentUp() = 0;
    virtual bool Restart() = 0;
    virtual bool Cancel() = 0;
    virtual bool Quit() = 0;
    virtual bool LeftDirectionWentDown() = 0;
    virtual bool LeftDirectionIsDown() = 0;
    virtual bool LeftDirectionWentUp() = 0;
    virtual bool RightDirectionWentDown() = 0;
    virtual bool RightDirectionIsDown() = 0;
    virtual bool RightDirectionWentUp() = 0;
    virtual bool UpDirectionWentDown() = 0;
    virtual bool UpDirectionIsDown() = 0;
    virtual bool UpDirectionWentUp() = 0;
    virtual bool DownDirectionWentDown() = 0;
    virtual bool DownDirectionIsDown() = 0;
    virtual bool DownDirectionWentUp() = 0;
    virtual void Update() {}
};

class KvInput {
public:
    enum class ButtonState { WentDown = 0, WentUp = 1, IsDown = 2, IsUp = 3 };

    static KvInputType& p1Default();
    static KvInputType& p2Default();

    static bool anyPlayerPress();
    static bool cancelPressed();
    static bool quitPressed();
    static bool leftPress();
    static bool leftIsPressed();
    static bool leftRelease();
    static bool rightPress();
    static bool rightIsPressed();
    static bool rightRelease();
    static bool upPress();
    static bool upIsPressed();
    static bool upRelease();
    static bool downPress();
    static bool downIsPressed();
    static bool downRelease();
    static void Update();
    static bool CheckForStateInKeys(const std::vector<platform::Key>& keys, ButtonState state);
};

// Both schemes read Space and Return; the first player's mouse button is the
// primary one, the second player's the secondary one, while no pause menu shows.
class KvInputType_Keyboard : public KvInputType {
public:
    using KvInputType::KvInputType;
    static inline const std::vector<platform::Key> MainScheme1{platform::Key::Space, platform::Key::Return};
    const std::vector<platform::Key>& currentMainKeys() const { return MainScheme1; }
    platform::Key currentMouseKey() const { return schemeIndex == 0 ? platform::Key::Mouse0 : platform::Key::Mouse1; }
    bool mouseButtonsAvailable() const;

    bool IsDown() override { return main(KvInput::ButtonState::IsDown); }
    bool WentDown() override { return main(KvInput::ButtonState::WentDown); }
    bool WentUp() override { return main(KvInput::ButtonState::WentUp); }
    bool Restart() override;
    bool Cancel() override;
    bool Quit() override;
    bool LeftDirectionWentDown() override;
    bool LeftDirectionIsDown() override;
    bool LeftDirectionWentUp() override;
    bool RightDirectionWentDown() override;
    bool RightDirectionIsDown() override;
    bool RightDirectionWentUp() override;
    bool UpDirectionWentDown() override;
    bool UpDirectionIsDown() override;
    bool UpDirectionWentUp() override;
    bool DownDirectionWentDown() override;
    bool DownDirectionIsDown() override;
    bool DownDirectionWentUp() override;

private:
    bool main(KvInput::ButtonState s) const;
};

class KvCheatCode {
public:
    explicit KvCheatCode(std::vector<platform::Key> code) : cheatCode(std::move(code)) {}
    std::vector<platform::Key> cheatCode;
    size_t currentIndex = 0;
    // Call once per frame: true in the frame the last key of the sequence went down.
    bool CheckCheatCode();
};

}  // namespace zt
