/*
 * Fetches a JSON list of artists and their approval levels over HTTP, turns it into shared
 * records, and posts forms to a web service. GetArtists starts the download and stores the
 * callback; update polls the request, fills the static artists list and
 * scnEditor::verifiedArtists, then runs the callback. Uploads pass through sendForm into uploads_,
 * which the same update drains and logs, so update has to keep being called for either path to
 * finish.
 */
#include "editor/artist_services.h"

#include <algorithm>
#include <filesystem>

#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/json/reader.h"
#include "platform/prefs/prefs.h"

namespace zt {

using namespace zt::platform;

namespace {

// Line breaks are deleted wherever they stand, with no space put in, so one between A and B leaves
// "AB"; other whitespace goes from the ends.
std::string trimName(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The request paths start with their own slash, so "host//" must become "host" before they are
// joined. Slashes alone come out empty, which GetArtists treats as no address.
std::string withoutSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

const char* ApprovalLevelName(ApprovalLevel a) {
    static const char* names[] = {"Pending", "Allowed", "PartiallyDeclined", "Declined"};
    // The clamp keeps an out-of-range value inside the table: 7 reads as "Declined" and -1 as
    // "Pending".
    return names[std::clamp(int(a), 0, 3)];
}

std::string ArtistSearchKey(std::string s) {
    // Goes byte by byte, so in the default C locale A to Z change and the bytes of accented UTF-8
    // letters stay as they are.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string ArtistData::ToString() const {
    std::string s = std::to_string(id) + ": " + name + "\nlink1: " + link1.value_or("") +
                    "\nlink2: " + link2.value_or("") + "\napprovalLevel: " + ApprovalLevelName(approvalLevel) + "\nevidenceURLs:";
    for (const std::string& u : evidenceURLs) s += "\n" + u;
    for (const ArtistDisclaimer& d : disclaimers) s += "\n" + d.ToString();
    return s;
}

// One bad entry rejects the whole list, because records gather in a local vector that is returned
// at the end. An empty array is a valid, empty list.
std::optional<std::vector<std::shared_ptr<ArtistData>>> ParseArtistList(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& m) {
        if (error) *error = m;
        return std::nullopt;
    };
    json::ReadResult r = json::read(text);
    if (!r.ok()) return fail("the list is not JSON: " + r.problem->describe());
    if (!r.value.isArray()) return fail("the list is not an array");
    std::vector<std::shared_ptr<ArtistData>> out;
    for (const json::Value& e : r.value.items()) {
        const std::string at = "entry " + std::to_string(out.size()) + ": ";
        if (!e.isObject()) return fail(at + "not an object");
        for (const char* k : {"id", "name", "evidence_url", "link_1", "link_2", "status"})
            if (!e.contains(k)) return fail(at + "no \"" + k + "\"");
        if (!e["id"].isInteger() || !e["status"].isInteger()) return fail(at + "\"id\" and \"status\" must be integers");
        const int64_t status = e["status"].asInt();
        // Checked before the cast to ApprovalLevel below, so no record carries a level outside the
        // four named ones.
        if (status < 0 || status > 3) return fail(at + "\"status\" must be 0 to 3");
        if (!e["name"].isString()) return fail(at + "\"name\" must be a text");
        auto a = std::make_shared<ArtistData>();
        a->id = int(e["id"].asInt());
        a->name = trimName(e["name"].asString());
        a->nameLowercase = ArtistSearchKey(a->name);
        a->approvalLevel = ApprovalLevel(status);
        // The key has to exist, but a value that is not a string, such as null, leaves the link
        // absent; an empty string counts as present.
        if (e["link_1"].isString()) a->link1 = e["link_1"].asString();
        if (e["link_2"].isString()) a->link2 = e["link_2"].asString();
        const json::Value& ev = e["evidence_url"];
        // The evidence field is a string that itself holds a JSON array, hence the second read.
        // Blank or unreadable text leaves the URLs empty without rejecting the entry, and an item
        // that is not a string becomes "": ["a", 5] gives "a" and "".
        if (ev.isString() && !trimName(ev.asString()).empty()) {
            json::ReadResult urls = json::read(ev.asString());
            if (urls.ok() && urls.value.isArray())
                for (const json::Value& u : urls.value.items()) a->evidenceURLs.push_back(u.isString() ? u.asString() : "");
        }
        out.push_back(std::move(a));
    }
    return out;
}

// The addresses are preferences (prefs.txt), so a maker's own server or a
// local test server can stand in; the constants asset gives the defaults.
std::string EditorWebServices::fileServer() {
    return withoutSlash(Prefs::getString(FileServerPref, KvConstants::data().artistFileServerUrl));
}
std::string EditorWebServices::webSite() {
    return withoutSlash(Prefs::getString(WebsitePref, KvConstants::data().artistWebsiteUrl));
}
// Taken from the constants alone; no preference overrides this one.
std::string EditorWebServices::webService() { return withoutSlash(KvConstants::data().artistWebServiceUrl); }

std::string EditorWebServices::verifiedArtistsPath() {
    return (std::filesystem::path(Persistence::DataPath()) / "verified_artists.json").string();
}

void EditorWebServices::LoadAllArtists(std::function<void()> onCompleted) {
    // With a list already loaded nothing is fetched and onCompleted is not run.
    if (artists) return;
    Log::info("loading all artists");
    GetArtists(AllArtists, std::move(onCompleted));
}

// The search text is unused, so each call fetches the full list. Old results are cleared before
// the request starts, and a call made during another download aborts that one and replaces its
// callback.
void EditorWebServices::GetArtists(const std::string&, std::function<void()> onCompleted) {
    if (getArtists && !getArtists->isDone()) getArtists->abort();
    getArtists.reset();
    artists.reset();
    scnEditor::verifiedArtists.clear();
    onCompleted_ = std::move(onCompleted);
    const std::string server = fileServer();
    if (server.empty()) {
        // No address set: the same as a download that failed.
        Log::info("No verified-artist list address is set");
        // Moving the callback into a local first lets it call GetArtists again, which assigns
        // onCompleted_, without replacing the function that is running.
        if (auto done = std::move(onCompleted_)) done();
        return;
    }
    getArtists = HttpRequest::get(server + ListPath);
    getArtists->setMaxBytes(MaxListBytes);
    getArtists->setTimeout(ListTimeout);
    getArtists->setConnectTimeout(ConnectTimeout);
    getArtists->send();
}

void EditorWebServices::update() {
    if (getArtists && getArtists->isDone()) {
        // The move empties getArtists, so one download is handled once, and a request started by
        // the callback below is kept for a later update.
        std::shared_ptr<HttpRequest> req = std::move(getArtists);
        if (req->failed()) {
            Log::warning(req->error());
        } else {
            std::string error;
            if (auto list = ParseArtistList(req->body(), &error)) {
                artists = std::move(*list);
                for (const auto& a : *artists) scnEditor::verifiedArtists.emplace_back(a->nameLowercase, a->approvalLevel);
            } else {
                Log::warning("The verified-artist list cannot be read: " + error);
            }
        }
        // Runs after success and failure alike, so the callback has to test artists to learn which
        // it was.
        if (auto done = std::move(onCompleted_)) done();
    }
    // The iterator is advanced by hand for kept entries; erase already returns the following one,
    // and a further step would skip it.
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (!it->req->isDone()) {
            ++it;
            continue;
        }
        if (it->req->failed()) Log::warning(it->req->error());
        else Log::info(it->completeLine + it->req->body());
        it = uploads_.erase(it);
    }
}

// uploads_ keeps its own share of the request, so the caller may drop the returned pointer and
// update still logs the outcome. The list download's size and time limits apply here too.
std::shared_ptr<HttpRequest> EditorWebServices::sendForm(const std::string& path, HttpForm form,
                                                         const std::string& completeLine) {
    const std::string base = webService();
    auto req = HttpRequest::post(base.empty() ? path : base + path, std::move(form));
    req->setMaxBytes(MaxListBytes);
    req->setTimeout(ListTimeout);
    req->setConnectTimeout(ConnectTimeout);
    req->send();
    uploads_.push_back({req, completeLine});
    return req;
}

std::shared_ptr<HttpRequest> EditorWebServices::PostArtistRequest() {
    Log::info("WebServiceTester.PostArtistRequest()");
    HttpForm form;
    form.addField("artistName", "Lumen Harrow");
    return sendForm("/api/postArtistRequest", std::move(form), "PostArtistRequest complete!: ");
}

std::shared_ptr<HttpRequest> EditorWebServices::UploadArtist(const std::string& artistName, const std::string& message,
                                                             const std::string& evidenceImagePath,
                                                             const std::string& artistLink1,
                                                             const std::string& artistLink2) {
    Log::info("WebServiceTester.UploadArtist()");
    std::string bytes;
    if (!readFile(evidenceImagePath, bytes)) Log::warning("Cannot read the evidence image " + evidenceImagePath);
    HttpForm form;
    form.addField("artistName", artistName)
        .addField("message", message)
        .addFile("evidence", std::move(bytes), std::filesystem::path(evidenceImagePath).filename().string(), "image/png")
        .addField("approvalLevel", "2")
        .addField("artistId", "5")
        .addField("artistLink", artistLink1)
        .addField("artistLink2", artistLink2);
    return sendForm("/api/postArtistUpload", std::move(form), "UploadArtist complete!: ");
}

// Posts to the same path as UploadArtist with built-in sample values, plus a userEmail field that
// UploadArtist does not send.
std::shared_ptr<HttpRequest> EditorWebServices::UploadArtistDemo() {
    Log::info("WebServiceTester.UploadArtist()");
    std::string bytes;
    const std::string image = Paths::assetsDir() + "/sprites/LevelEditor/artist_evidence_sample.png";
    if (!readFile(image, bytes)) Log::warning("Cannot read the evidence image " + image);
    HttpForm form;
    form.addField("artistName", "Lumen Harrow")
        .addField("message", "Permission letter attached.")
        .addFile("evidence", std::move(bytes), "artist_evidence_sample.png", "image/png")
        .addField("approvalLevel", "2")
        .addField("artistId", "5")
        .addField("artistLink", "https://lumenharrow.example.org")
        .addField("artistLink2", "https://music.example.org/lumenharrow")
        .addField("userEmail", "mapper@example.org");
    return sendForm("/api/postArtistUpload", std::move(form), "UploadArtist complete!: ");
}

}  // namespace zt
