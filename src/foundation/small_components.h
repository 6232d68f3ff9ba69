// Components that switch scene objects on or off once, when they are created,
// and annotations that only the scene author reads.
#pragma once
#include <string>
#include <vector>

#include "foundation/kv_enum.h"
#include "foundation/qor_base.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace zt {

class SetActiveAtAwake : public platform::Component {
public:
    std::vector<platform::Handle<platform::GameObject>> objectsToSetActive;
    void awake() override;
};

class SetInactiveOnStart : public platform::Component {
public:
    // The first enable comes before the first frame.
    void onEnable() override;

private:
    bool done_ = false;
};

class DisableAtAwake : public QorBase {
public:
    void awake() override;
};

// Switches on extra objects and components only at High visual quality, once.
class HifiEnabler : public platform::Component {
public:
    std::vector<platform::Handle<platform::GameObject>> objectsToActivate;
    std::vector<platform::Handle<platform::Component>> scriptsToActivate;
    void awake() override;
};

enum class KvPlatform { Mobile = 0, Desktop = 1 };
template <> struct EnumTraits<KvPlatform> {
    static constexpr std::string_view typeName = "KvPlatform";
    static constexpr std::array<EnumMember<KvPlatform>, 2> members{
        {{"Mobile", KvPlatform::Mobile}, {"Desktop", KvPlatform::Desktop}}};
};

class KvDisableOnPlatform : public QorBase {
public:
    KvPlatform disableIfPlatformIs = KvPlatform::Mobile;
    void awake() override;
};

// Notes for whoever builds the scene; nothing at run time.
class Note : public platform::Component {
public:
    Note() { setUpdating(false); }
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    bool focused = false;

private:
    std::string text_ = "This is an editable note.";
};

class KvNote : public platform::Component {
public:
    KvNote() { setUpdating(false); }
    std::string text;
};

class AlwaysSelectMyParent : public platform::Component {
public:
    AlwaysSelectMyParent() { setUpdating(false); }
};

}  // namespace zt
