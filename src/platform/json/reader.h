// The lenient JSON reader that every JSON text of the game goes through.
//
// Its dialect, which the level files, the event schema and the save file rely on:
// - a UTF-8 byte-order mark at the start is skipped; blanks, tabs, CR and LF
//   separate tokens;
// - members and items may be separated by any number of commas, or none, and
//   commas may stand before "}" or "]"; a repeated key replaces the earlier
//   value in the earlier one's place;
// - a backslash before an unknown character drops both; "\u" takes one UTF-16
//   code unit (pairs are joined, a lone surrogate becomes U+FFFD); tabs and
//   line feeds inside quotes are taken as they are; an unclosed text ends at
//   the end of the input;
// - a number token runs to the next blank, bracket, brace, comma, colon or
//   quote. Game rules (the default): with a "." it is a 32-bit float, else a
//   32-bit integer, and a token that does not read that way is 0 of its kind
//   (so "1E-05" and "3000000000" read as the integer 0);
// - true, false and null in lower case only. Any other bare word, a key not
//   followed by ":", a stray token and the end of the input inside an object
//   or a list make that object or list read as null; reading goes on after it
//   in the enclosing structure;
// - only the first value counts; text after it is ignored.
//
// The reader never throws and never recurses past maxDepth. Everything it had
// to repair or drop is a problem; the first one is reported with its position.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace zt::platform::json {

struct ReadOptions {
    // Game rules as above. Off: standard JSON numbers, kept as 64-bit integers
    // when they have no fraction or exponent and fit, else as doubles.
    bool gameNumbers = true;
    // With game rules: a token with an exponent but no "." is a float as well
    // (the save file writes 1E-05 and must get the float back).
    bool exponentIsFloat = false;
    // A number token that does not read as its kind is 0 either way; off, that
    // is the rule of the text rather than a problem (the save file's reading).
    bool reportUnreadableNumbers = true;
    // A lone \udc80 to \udcff is the byte 80 to FF it stands for (what a
    // writer with keepBrokenBytes makes of text that is not UTF-8), not U+FFFD.
    bool keepBrokenBytes = false;
    // Skip "//" line and "/* */" block comments between tokens.
    bool comments = false;
    // Stop at the first problem and read nothing (also flags text after the value).
    bool strict = false;
    int maxDepth = 256;
};

struct ReadProblem {
    size_t offset = 0;  // byte offset into the text
    int line = 1;       // 1-based
    int column = 1;     // 1-based, in bytes
    std::string message;
    // "line 3, column 14: expected ':' after the key \"bpm\""
    std::string describe() const;
};

struct ReadResult {
    Value value;  // null when nothing could be read
    std::optional<ReadProblem> problem;
    bool ok() const { return !problem.has_value(); }
};

ReadResult read(std::string_view text, const ReadOptions& options = {});

// Reads a whole file; a missing or unreadable file is a problem at offset 0.
ReadResult readFile(const std::string& path, const ReadOptions& options = {});

}  // namespace zt::platform::json
