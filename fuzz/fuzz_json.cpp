// The JSON reader in the dialects the game uses, and the promise that what it
// gives back writes to a text that reads back to the same value.
#include "fuzz_support.h"
#include "platform/json/json.h"

namespace json = zt::platform::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = zt::fuzz::input(data, size);
    json::ReadOptions lenient;
    json::ReadOptions strict;
    strict.strict = true;
    strict.exponentIsFloat = true;
    json::ReadOptions standard;
    standard.gameNumbers = false;
    standard.comments = true;
    for (const json::ReadOptions* o : {&lenient, &strict, &standard}) {
        json::ReadResult r = json::read(text, *o);
        if (r.problem) (void)r.problem->describe();
        if (o != &lenient) continue;
        const std::string once = json::write(r.value);
        json::ReadResult again = json::read(once, lenient);
        if (again.problem) zt::fuzz::broken("written JSON reads back without a problem", once + "\n" + again.problem->describe());
        const std::string twice = json::write(again.value);
        if (twice != once) zt::fuzz::broken("written JSON reads back to the same value", once + "\n" + twice);
    }
    return 0;
}
