/*
 * Loads font faces, shapes and rasterizes their glyphs, and builds named fallback chains from
 * them. HarfBuzz and FreeType read the same blob: HarfBuzz answers coverage, advances and shaping
 * in font units, which are divided by the em size, while FreeType draws bitmaps under a per-face
 * lock. A registry caches fonts by name and faces by path and index. The public Fonts functions
 * take its mutex and call the helpers ending in Locked, which expect it held and must not call
 * back into those functions, as the mutex is not recursive.
 */
#include "platform/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>
#include <hb-ot.h>

#include <atomic>
#include <cstdlib>
#include <map>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"

namespace zt::platform {

struct FontFace::Impl {
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    FT_Library lib = nullptr;
    FT_Face ft = nullptr;
    // The order matters: FreeType reads the blob's bytes in place, so the blob goes last, and
    // closing the library first would already destroy its faces. Null checks let a half-built Impl
    // from a failed create() be torn down the same way.
    ~Impl() {
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (ft) FT_Done_Face(ft);
        if (lib) FT_Done_FreeType(lib);
        if (blob) hb_blob_destroy(blob);
    }
};

namespace {
std::atomic<int> gNextFaceId{1};
void setError(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
}
}  // namespace

// Takes over the caller's blob reference whatever the outcome: a failure return drops `f`, and
// ~Impl frees the blob with everything made so far.
std::shared_ptr<FontFace> FontFace::create(void* blobPtr, int faceIndex, std::string source, std::string* error) {
    auto* blob = static_cast<hb_blob_t*>(blobPtr);
    std::shared_ptr<FontFace> f(new FontFace());
    f->impl_ = std::make_unique<Impl>();
    Impl& im = *f->impl_;
    im.blob = blob;  // owned from here on
    f->source_ = std::move(source);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (!data || length < 12) {
        setError(error, "font file is empty or truncated: " + f->source_);
        return nullptr;
    }
    // A count of 0 is let through, which leaves it to FreeType to decide whether the data can be
    // read.
    const unsigned count = hb_face_count(blob);
    if (faceIndex < 0 || (count > 0 && unsigned(faceIndex) >= count)) {
        setError(error, "font has no face " + std::to_string(faceIndex) + ": " + f->source_);
        return nullptr;
    }
    if (FT_Init_FreeType(&im.lib) != 0) {
        setError(error, "FreeType failed to start");
        return nullptr;
    }
    if (FT_New_Memory_Face(im.lib, reinterpret_cast<const FT_Byte*>(data), FT_Long(length), faceIndex, &im.ft) != 0) {
        im.ft = nullptr;
        setError(error, "not a readable font: " + f->source_);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(im.ft) || im.ft->units_per_EM == 0) {
        setError(error, "font has no outlines: " + f->source_);
        return nullptr;
    }
    im.hbFace = hb_face_create(blob, unsigned(faceIndex));
    im.hbFont = hb_font_create(im.hbFace);
    f->upem_ = int(im.ft->units_per_EM);
    // With the scale equal to the em size HarfBuzz reports plain font units: at 2048 units per em,
    // an advance of 1024 comes out of shape() as 0.5.
    hb_font_set_scale(im.hbFont, f->upem_, f->upem_);
    f->id_ = gNextFaceId++;
    f->family_ = im.ft->family_name ? im.ft->family_name : "";

    hb_font_extents_t ext{};
    const float em = float(f->upem_);
    // Descenders below the baseline are negative in both libraries, hence the sign change: -400 at
    // 2000 units per em gives 0.2. In the FreeType branch lineGap_ keeps its default of 0.
    if (hb_font_get_h_extents(im.hbFont, &ext) && ext.ascender > 0) {
        f->ascender_ = float(ext.ascender) / em;
        f->descender_ = float(-ext.descender) / em;
        f->lineGap_ = std::max(0.0f, float(ext.line_gap) / em);
    } else {
        f->ascender_ = float(im.ft->ascender) / em;
        f->descender_ = float(-im.ft->descender) / em;
    }
    // A hostile or broken table must not give absurd line heights.
    if (!(f->ascender_ > 0 && f->ascender_ < 4)) f->ascender_ = 0.8f;
    if (!(f->descender_ >= 0 && f->descender_ < 4)) f->descender_ = 0.2f;
    if (!(f->lineGap_ < 4)) f->lineGap_ = 0;
    return f;
}

std::shared_ptr<FontFace> FontFace::loadFile(const std::string& path, int faceIndex, std::string* error) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        setError(error, "cannot read font file: " + path);
        return nullptr;
    }
    return create(blob, faceIndex, path, error);
}

std::shared_ptr<FontFace> FontFace::loadMemory(std::string bytes, int faceIndex, std::string* error,
                                               std::string label) {
    // The bytes need a heap owner that lives as long as the blob, because they are read in place
    // and not copied. HarfBuzz calls the lambda to delete the string when the blob's last
    // reference goes.
    auto* owned = new std::string(std::move(bytes));
    hb_blob_t* blob = hb_blob_create(owned->data(), unsigned(owned->size()), HB_MEMORY_MODE_READONLY, owned,
                                     [](void* p) { delete static_cast<std::string*>(p); });
    return create(blob, faceIndex, std::move(label), error);
}

FontFace::~FontFace() = default;

bool FontFace::hasGlyph(char32_t cp) const {
    // Glyph 0 is the missing-glyph box, so a character mapped to it counts as absent and the chain
    // moves on to its next face.
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(impl_->hbFont, cp, &g) && g != 0;
}

uint32_t FontFace::glyphIndex(char32_t cp) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(impl_->hbFont, cp, &g) ? g : 0;
}

float FontFace::glyphAdvance(uint32_t glyph) const {
    return float(hb_font_get_glyph_h_advance(impl_->hbFont, glyph)) / float(upem_);
}

void FontFace::shape(const char32_t* text, size_t textLength, size_t offset, size_t length,
                     std::vector<ShapedGlyph>& out) const {
    if (length == 0) return;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text), int(textLength), unsigned(offset), int(length));
    // The layout places lines left to right; the game's languages all read so.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    // Guesses only what is still unset, here script and language; without the direction set above,
    // a right-to-left script would reverse the run.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(impl_->hbFont, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    const float em = float(upem_);
    out.reserve(out.size() + n);
    for (unsigned i = 0; i < n; ++i) {
        // After shaping, `codepoint` holds a glyph index, not a character. Ligatures and split
        // characters make n differ from `length`, so use the cluster to get back to the text.
        out.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance) / em,
                       float(pos[i].x_offset) / em, float(pos[i].y_offset) / em});
    }
    hb_buffer_destroy(buf);
}

GlyphBitmap FontFace::rasterize(uint32_t glyph, int pixelSize, bool bold, bool italic) const {
    GlyphBitmap out;
    if (pixelSize <= 0) return out;
    // Size and glyph slot belong to the shared face, so the lock must last until the pixels have
    // been copied out.
    std::lock_guard lock(rasterMutex_);
    FT_Face ft = impl_->ft;
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) != 0) return out;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    // Outline coordinates are in 1/64 pixel: at size 48 the strength is 48 / 24 * 64 = 128, or two
    // pixels.
    if (bold) FT_Outline_Embolden(&slot->outline, FT_Pos(pixelSize * boldStrength() * 64));
    if (italic) {
        // Entries are 16.16 fixed point, 0x10000 being 1. x gains 0.2 of y, so a point 10 pixels
        // above the baseline moves 2 to the right and the baseline stays put.
        FT_Matrix shear{0x10000, FT_Fixed(italicShear() * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    // Guard against outlines a broken font blows up to enormous bitmaps.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Tested before rendering, which is where the bitmap gets allocated. At size 32 a side may
    // reach 32 * 4 + 64 = 192 pixels.
    const long limit = long(pixelSize) * 4 + 64;
    if ((box.xMax - box.xMin) / 64 > limit || (box.yMax - box.yMin) / 64 > limit) return out;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    // Blank glyphs such as spaces leave here with the same empty result as the failures above, so
    // callers cannot tell them apart.
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = int(bm.width);
    out.height = int(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + y * bm.pitch
                                                 : bm.buffer + (out.height - 1 - y) * -bm.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + size_t(y) * out.width);
    }
    return out;
}

// ---------------------------------------------------------------- Font

Font::Font(std::string name, std::vector<std::shared_ptr<FontFace>> faces) : name_(std::move(name)) {
    // Dropping null faces here lets the lookups below dereference every entry unchecked.
    for (auto& f : faces)
        if (f) faces_.push_back(std::move(f));
}

// If two faces both have a space, preferred = 1 gives 1 and no preference gives 0. A result of -1
// means the chain is empty.
int Font::faceFor(char32_t cp, int preferred) const {
    if (faces_.empty()) return -1;
    if (preferred >= 0 && preferred < int(faces_.size()) && faces_[preferred]->hasGlyph(cp)) return preferred;
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->hasGlyph(cp)) return int(i);
    return 0;
}

bool Font::covers(char32_t cp) const {
    for (auto& f : faces_)
        if (f->hasGlyph(cp)) return true;
    return false;
}

// ---------------------------------------------------------------- Fonts

namespace {

struct Registry {
    std::mutex mutex;
    // A null value records a name that could not be built; get() returns it without searching
    // again until add(), remove() or reset() changes the entry.
    std::map<std::string, std::shared_ptr<Font>> fonts;
    std::map<std::string, std::shared_ptr<FontFace>> faces;  // "path#index"; null = failed
    std::vector<std::string> dirs;
    // Tells folders not chosen yet from a list deliberately set to empty.
    bool dirsSet = false;
};
Registry& reg() {
    static Registry r;
    return r;
}

std::vector<std::string> defaultDirs() {
    std::vector<std::string> d;
    if (const char* env = std::getenv("ZENTORRA_FONT_DIRS")) {
        std::string s = env;
        size_t start = 0;
        // Splits at colons and skips empty pieces: "/a::/b" gives /a and /b. These folders precede
        // the built-in ones, so their files are found first.
        while (start <= s.size()) {
            size_t end = s.find(':', start);
            if (end == std::string::npos) end = s.size();
            if (end > start) d.push_back(s.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const char* p : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/dejavu",
                          "/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/wqy",
                          "/usr/share/fonts/truetype/droid"})
        d.push_back(p);
    return d;
}

std::shared_ptr<FontFace> faceLocked(Registry& r, const std::string& path, int index) {
    // The index is part of the key because one collection file holds several faces. Failures are
    // stored too, so a bad file is read and logged once.
    const std::string key = path + "#" + std::to_string(index);
    auto it = r.faces.find(key);
    if (it != r.faces.end()) return it->second;
    std::string error;
    auto f = FontFace::loadFile(path, index, &error);
    if (!f) Log::warning("font not loaded: " + error);
    r.faces[key] = f;
    return f;
}

std::string findLocked(Registry& r, const std::vector<std::string>& names) {
    if (!r.dirsSet) {
        r.dirs = defaultDirs();
        r.dirsSet = true;
    }
    const std::string assets = Paths::assetsDir() + "/fonts";
    // Names form the outer loop, so an earlier name in a system folder beats a later one in
    // assets.
    for (const auto& n : names) {
        if (fileExists(assets + "/" + n)) return assets + "/" + n;
        for (const auto& d : r.dirs)
            if (fileExists(d + "/" + n)) return d + "/" + n;
    }
    return {};
}

std::shared_ptr<FontFace> cjkLocked(Registry& r, const std::string& language) {
    // Noto CJK holds one face per region in a collection; pick it by family name.
    const char* tag = language == "japanese" ? "JP" : language == "korean" ? "KR"
                      : language == "chinese-traditional" ? "TC" : "SC";
    std::string noto = findLocked(r, {"NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf"});
    if (!noto.empty()) {
        // A family name is known only once its face is open, so faces are loaded and cached in
        // turn until one matches. A single-face file stops the loop at index 1, and face 0 is then
        // used.
        for (int i = 0; i < 8; ++i) {
            auto f = faceLocked(r, noto, i);
            if (!f) break;
            const std::string& fam = f->familyName();
            if (fam.find(std::string("CJK ") + tag) != std::string::npos &&
                fam.find("Mono") == std::string::npos)
                return f;
        }
        if (auto f = faceLocked(r, noto, 0)) return f;
    }
    std::string wqy = findLocked(r, {"wqy-microhei.ttc"});
    if (!wqy.empty())
        if (auto f = faceLocked(r, wqy, 0)) return f;
    std::string droid = findLocked(r, {"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"});
    if (!droid.empty()) return faceLocked(r, droid, 0);
    return nullptr;
}

std::vector<std::shared_ptr<FontFace>> latinLocked(Registry& r) {
    std::vector<std::shared_ptr<FontFace>> v;
    // Each name is searched separately, so both files join the chain when present and the second
    // fills gaps in the first.
    for (const char* n : {"NotoSans-Regular.ttf", "DejaVuSans.ttf"}) {
        std::string p = findLocked(r, {n});
        if (!p.empty())
            if (auto f = faceLocked(r, p, 0)) v.push_back(f);
    }
    return v;
}

// Comparing pointers is enough because faceLocked() returns the same object for the same path and
// index. For "chinese" the CJK face is offered twice and kept once.
void appendUnique(std::vector<std::shared_ptr<FontFace>>& v, const std::shared_ptr<FontFace>& f) {
    if (!f) return;
    for (auto& e : v)
        if (e == f) return;
    v.push_back(f);
}

std::shared_ptr<Font> buildLocked(Registry& r, const std::string& name) {
    std::vector<std::shared_ptr<FontFace>> chain;
    if (name == "mono") {
        std::string p = findLocked(r, {"DejaVuSansMono.ttf", "NotoSansMono-Regular.ttf"});
        if (!p.empty()) appendUnique(chain, faceLocked(r, p, 0));
    } else if (name == "chinese" || name == "chinese-traditional" || name == "japanese" || name == "korean") {
        appendUnique(chain, cjkLocked(r, name));
    } else if (name != "latin" && name != "default") {
        std::string p;
        // The name becomes part of a path below assets/fonts, so empty, absolute and ".." names
        // find nothing. The empty last extension lets a full file name such as "title.ttf" match.
        if (name.find("..") == std::string::npos && !name.empty() && name[0] != '/') {
            const std::string base = Paths::assetsDir() + "/fonts/" + name;
            for (const char* ext : {".ttf", ".otf", ".ttc", ""})
                if (fileExists(base + ext)) { p = base + ext; break; }
        }
        if (p.empty()) return nullptr;
        auto f = faceLocked(r, p, 0);
        if (!f) return nullptr;
        chain.push_back(f);
    }
    // The requested face is already in front and sets the line metrics; "latin" and "default"
    // arrive with an empty chain and start here. A missing mono or CJK file is not an error as
    // long as some fallback exists.
    for (auto& f : latinLocked(r)) appendUnique(chain, f);
    appendUnique(chain, cjkLocked(r, "chinese"));
    if (chain.empty()) return nullptr;
    return std::make_shared<Font>(name, std::move(chain));
}

}  // namespace

std::shared_ptr<Font> Fonts::get(const std::string& name) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    auto it = r.fonts.find(name);
    if (it != r.fonts.end()) return it->second;
    auto font = buildLocked(r, name);
    if (!font) Log::warning("font not found: " + name);
    r.fonts[name] = font;
    return font;
}

void Fonts::add(const std::string& name, std::shared_ptr<Font> font) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    r.fonts[name] = std::move(font);
}

void Fonts::remove(const std::string& name) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    r.fonts.erase(name);
}

std::shared_ptr<FontFace> Fonts::face(const std::string& path, int faceIndex) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    return faceLocked(r, path, faceIndex);
}

void Fonts::setSystemDirs(std::vector<std::string> dirs) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    // Names already cached keep their old result, so call reset() before this to search again;
    // called afterwards, it would discard these folders.
    r.dirs = std::move(dirs);
    r.dirsSet = true;
}

const std::vector<std::string>& Fonts::systemDirs() {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    if (!r.dirsSet) {
        r.dirs = defaultDirs();
        r.dirsSet = true;
    }
    return r.dirs;
}

std::string Fonts::findFontFile(const std::vector<std::string>& fileNames) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    return findLocked(r, fileNames);
}

std::shared_ptr<FontFace> Fonts::cjkFace(const std::string& language) {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    return cjkLocked(r, language);
}

void Fonts::registerResourceLoader() {
    Resources::setLoader<Font>([](const std::string& name) { return Fonts::get(name); });
}

void Fonts::reset() {
    Registry& r = reg();
    std::lock_guard lock(r.mutex);
    r.fonts.clear();
    r.faces.clear();
    // The next search rebuilds the folder list, reading ZENTORRA_FONT_DIRS again.
    r.dirsSet = false;
}

}  // namespace zt::platform
