// The save reader, and the promise the writer makes: a map it wrote reads
// back to the same text, every key and value kept.
#include "foundation/save_value.h"
#include "fuzz_support.h"

using namespace zt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::input(data, size);
    savecodec::ParseResult r = savecodec::parse(text);
    if (!r.value) return 0;
    const std::string once = savecodec::write(*r.value);
    savecodec::ParseResult again = savecodec::parse(once);
    if (!again.value) fuzz::broken("a written save reads back", once + "\n" + again.error);
    const std::string twice = savecodec::write(*again.value);
    if (twice != once) fuzz::broken("a written save reads back the same", once + "\n" + twice);
    return 0;
}
