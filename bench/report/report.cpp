// morvane_bench_report: reads the JSON that morvane_bench writes (--benchmark_out) and
// prints one table: the catalogue effects with their time per frame on the built-in
// picture, its ratio to a plain frame copy, their time on noise and the noise/picture
// ratio, with summary lines; the effects timed at several frame sizes, in ms and ns per
// pixel; then the primitives beside their OpenCV counterparts. It also writes the tables as
// Markdown, the effect times as an SVG bar chart on a log scale, and the ns per pixel
// against frame size as an SVG line chart.
//
//   morvane_bench_report RESULT.json [--markdown FILE] [--svg FILE] [--size-svg FILE]
//
// Rows are recognised by benchmark name (see bench/support/bench.h): "frame/memcpy",
// "effect/<id>" and "effect_noise/<id>" (label: the display name), "size/<id>/<W>x<H>",
// and pairs whose names differ only in a component "ours" (or "morvane") against "opencv"
// (or "cv"), such as "prim/lut/ours" and "prim/lut/opencv", or a suffix of that word
// ("BM_LutOurs", "BM_Lut_OpenCV"). Everything else is listed on its own. With repetitions
// the median is used, else the median of the runs. Exits with 1 when the frame copy is
// missing or any benchmark reported an error, after writing everything.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// A small JSON reader, enough for Google Benchmark's output.

struct Json {
    // The kind says which of the members below holds the value; the others keep their defaults.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;                           // Array
    // Duplicate keys are all kept, and get returns the first of them.
    std::vector<std::pair<std::string, Json>> fields;  // Object, in file order

    // Returns a pointer into this object, or null when the key is absent. Calling it on something
    // other than an object also gives null, because fields is then empty.
    const Json* get(const std::string& key) const {
        for (const auto& f : fields)
            if (f.first == key) return &f.second;
        return nullptr;
    }
    // A missing key and a value of another type both give an empty string, so callers need only
    // test for empty.
    std::string str(const std::string& key) const {
        const Json* v = get(key);
        return v != nullptr && v->kind == String ? v->text : std::string();
    }
    double num(const std::string& key, double fallback) const {
        const Json* v = get(key);
        return v != nullptr && v->kind == Number ? v->number : fallback;
    }
    bool flag(const std::string& key) const {
        const Json* v = get(key);
        return v != nullptr && v->kind == Bool && v->boolean;
    }
};

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : s_(text) {}

    Json parseDocument() {
        Json v = value(0);
        skipSpace();
        // The text must hold exactly one value; only white space may follow it.
        if (pos_ != s_.size()) fail("trailing characters");
        return v;
    }

private:
    const std::string& s_;
    size_t pos_ = 0;

    // Being noreturn, it lets value and string end in a call to fail without a return statement
    // after it.
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("JSON: ") + what + " at offset " +
                                 std::to_string(pos_));
    }
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Skips white space and returns the next character without consuming it. Since tokens are
    // started through peek or expect, white space is accepted between them, while string reads its
    // contents directly and keeps spaces.
    char peek() {
        skipSpace();
        if (pos_ >= s_.size()) fail("unexpected end");
        return s_[pos_];
    }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    // Consumes the word only on a full match, so the caller can try one word after another. It
    // does not skip white space; value has already done so through peek.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }

    Json value(int depth) {
        // Bounds the recursion so that deeply nested input ends in an error instead of exhausting
        // the stack. The outermost value has depth 0, so a value inside 65 containers is rejected.
        if (depth > 64) fail("nesting too deep");
        Json v;
        const char c = peek();
        if (c == '{') {
            v.kind = Json::Object;
            ++pos_;
            // The empty object is handled first because the loop below insists on a key.
            if (peek() == '}') {
                ++pos_;
                return v;
            }
            for (;;) {
                if (peek() != '"') fail("expected a key");
                std::string key = string();
                expect(':');
                v.fields.emplace_back(std::move(key), value(depth + 1));
                // After a comma the loop demands another key, so a trailing comma is an error.
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Json::Array;
            ++pos_;
            if (peek() == ']') {
                ++pos_;
                return v;
            }
            for (;;) {
                // A trailing comma fails here too: value finds the closing bracket, which starts
                // no value, and throws.
                v.items.push_back(value(depth + 1));
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Json::String;
            v.text = string();
            return v;
        }
        if (literal("true")) {
            v.kind = Json::Bool;
            v.boolean = true;
            return v;
        }
        if (literal("false")) {
            v.kind = Json::Bool;
            return v;
        }
        if (literal("null")) return v;
        // Numbers; Google Benchmark may also write inf or nan for a degenerate run.
        const char* begin = s_.c_str() + pos_;
        char* end = nullptr;
        // The text behind c_str is null-terminated, so strtod stops at its end at the latest. It
        // also accepts inf and nan.
        v.number = std::strtod(begin, &end);
        // Nothing was converted, so the character starts no JSON value at all.
        if (end == begin) fail("unexpected character");
        pos_ += static_cast<size_t>(end - begin);
        v.kind = Json::Number;
        return v;
    }

    // Encodes one code point in one to four bytes. For example 0xD7 takes the two-byte branch:
    // 0xC0 | 3 = 0xC3, then 0x80 | 0x17 = 0x97.
    static void appendUtf8(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    uint32_t hex4() {
        if (pos_ + 4 > s_.size()) fail("short \\u escape");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<uint32_t>(h - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return v;
    }

    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated string");
            const char c = s_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("unterminated string");
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t c1 = hex4();
                    if (c1 >= 0xD800 && c1 <= 0xDBFF && s_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        const uint32_t c2 = hex4();
                        if (c2 >= 0xDC00 && c2 <= 0xDFFF)
                            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                        else
                            c1 = 0xFFFD;
                    } else if (c1 >= 0xD800 && c1 <= 0xDFFF) {
                        c1 = 0xFFFD;
                    }
                    appendUtf8(out, c1);
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }
};

// ---------------------------------------------------------------------------------------
// The measurements, one per benchmark.

struct Measure {
    std::string name;   // run name, without aggregate suffixes
    std::string label;  // display name of an effect
    std::string error;  // non-empty when the benchmark reported an error
    // NAN means that no usable median aggregate has been seen, and ms() then falls back on the
    // single runs.
    double medianMs = NAN;
    std::vector<double> runsMs;

    double ms() const {
        if (!std::isnan(medianMs)) return medianMs;
        if (runsMs.empty()) return NAN;
        // Sorts a copy so that runsMs keeps the order of the file. An even count averages the
        // middle two: 2, 4, 6 and 10 give 5.
        std::vector<double> v = runsMs;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    // One recorded error makes the whole measurement unusable, even if other repetitions produced
    // times.
    bool ok() const { return error.empty() && std::isfinite(ms()); }
};

// Converts to milliseconds: 2500000 ns becomes 2.5. An unknown or missing unit is taken as
// milliseconds.
double toMs(double value, const std::string& unit) {
    if (unit == "ns") return value * 1e-6;
    if (unit == "us") return value * 1e-3;
    if (unit == "s") return value * 1e3;
    return value;  // "ms"
}

std::vector<Measure> collect(const Json& doc) {
    std::vector<Measure> out;
    std::map<std::string, size_t> index;
    const Json* list = doc.get("benchmarks");
    if (list == nullptr || list->kind != Json::Array)
        throw std::runtime_error("no \"benchmarks\" list in the input");
    for (const Json& b : list->items) {
        std::string name = b.str("run_name");
        if (name.empty()) name = b.str("name");
        const std::string runType = b.str("run_type");
        const std::string aggregate = b.str("aggregate_name");
        if (runType == "aggregate" && aggregate != "median") continue;
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.emplace(name, out.size()).first;
            out.push_back(Measure());
            out.back().name = name;
        }
        Measure& m = out[it->second];
        if (m.label.empty()) m.label = b.str("label");
        if (b.flag("error_occurred")) {
            m.error = b.str("error_message");
            if (m.error.empty()) m.error = "error";
            continue;
        }
        const double ms = toMs(b.num("real_time", NAN), b.str("time_unit"));
        if (runType == "aggregate")
            m.medianMs = ms;
        else
            m.runsMs.push_back(ms);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Sorting the measurements into rows.

// One effect: its time on the built-in picture (effect/<id>) and on noise
// (effect_noise/<id>); either may be missing.
struct EffectRow {
    int id;
    std::string name;
    const Measure* picture = nullptr;
    const Measure* noise = nullptr;
};

struct FrameDims {
    int width = 0;
    int height = 0;
    double pixels() const { return static_cast<double>(width) * height; }
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
    bool operator<(const FrameDims& o) const {
        return pixels() != o.pixels() ? pixels() < o.pixels() : width < o.width;
    }
    bool operator==(const FrameDims& o) const { return width == o.width && height == o.height; }
};

// One effect of the size rows (size/<id>/<W>x<H>): its time at each frame size.
struct SizeRow {
    int id;
    std::string name;
    std::map<FrameDims, const Measure*> times;
};

// One side may be null while build is still filling the rows; only rows with both sides reach
// Report::pairs.
struct PairRow {
    std::string primitive;
    const Measure* ours = nullptr;
    const Measure* opencv = nullptr;
};

struct Report {
    std::string frameSize;
    std::vector<std::string> context;  // lines describing the run
    const Measure* memcpy = nullptr;
    std::vector<EffectRow> effects;
    std::vector<SizeRow> sizeRows;
    std::vector<FrameDims> sizes;  // every size of the size rows, smallest first
    std::vector<PairRow> pairs;
    std::vector<const Measure*> others;
};

std::string lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which plain char can
    // yield for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, since the subtraction would wrap around for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Side of a comparison a benchmark name stands for (0 none, 1 ours, 2 OpenCV) and the key
// its counterpart shares.
int comparisonSide(const std::string& name, std::string& key) {
    std::vector<std::string> parts;
    std::stringstream ss(name);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    int side = 0;
    for (size_t i = 0; i < parts.size() && side == 0; ++i) {
        const std::string l = lower(parts[i]);
        if (l == "ours" || l == "morvane")
            side = 1;
        else if (l == "opencv" || l == "cv")
            side = 2;
        if (side != 0) {
            parts.erase(parts.begin() + static_cast<long>(i));
            break;
        }
        // A suffix of the word within a component: BM_LutOurs, BM_Lut_OpenCV.
        static const std::pair<const char*, int> kSuffixes[] = {
            {"opencv", 2}, {"ours", 1}, {"morvane", 1}};
        for (const auto& suffix : kSuffixes) {
            if (l.size() > std::strlen(suffix.first) && endsWith(l, suffix.first)) {
                std::string& p = parts[i];
                p.resize(p.size() - std::strlen(suffix.first));
                while (!p.empty() && (p.back() == '_' || p.back() == '-')) p.pop_back();
                side = suffix.second;
                break;
            }
        }
    }
    if (side == 0) return 0;
    if (!parts.empty() && parts[0] == "prim") parts.erase(parts.begin());
    if (!parts.empty() && parts[0].compare(0, 3, "BM_") == 0) parts[0].erase(0, 3);
    key.clear();
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!key.empty()) key += '/';
        key += p;
    }
    return key.empty() ? 0 : side;
}

// A decimal number of at most seven digits at the start of text, with its length.
bool leadingNumber(const std::string& text, size_t from, int& value, size_t& end) {
    value = 0;
    end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        if (end - from >= 7) return false;
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    return end > from;
}

// "<prefix><id>" with nothing after the id.
bool effectId(const std::string& name, const std::string& prefix, int& id) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t end = 0;
    return leadingNumber(name, prefix.size(), id, end) && end == name.size();
}

// "size/<id>/<W>x<H>".
bool sizeRowName(const std::string& name, int& id, FrameDims& dims) {
    const std::string prefix = "size/";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t end = 0;
    if (!leadingNumber(name, prefix.size(), id, end) || end >= name.size() || name[end] != '/')
        return false;
    if (!leadingNumber(name, end + 1, dims.width, end) || end >= name.size() || name[end] != 'x')
        return false;
    return leadingNumber(name, end + 1, dims.height, end) && end == name.size() && dims.width > 0 &&
           dims.height > 0;
}

Report build(const Json& doc, const std::vector<Measure>& measures) {
    Report r;
    if (const Json* ctx = doc.get("context")) {
        r.frameSize = ctx->str("morvane_frame_size");
        std::string line;
        const std::string date = ctx->str("date");
        if (!date.empty()) line += date;
        const double cpus = ctx->num("num_cpus", 0);
        const double mhz = ctx->num("mhz_per_cpu", 0);
        if (cpus > 0) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s%d CPUs at %.0f MHz", line.empty() ? "" : ", ",
                          static_cast<int>(cpus), mhz);
            line += buf;
        }
        const std::string build = ctx->str("morvane_build_type");
        if (!build.empty()) line += ", " + build + " build";
        const std::string threads = ctx->str("opencv_threads");
        if (!threads.empty()) line += ", OpenCV threads " + threads;
        if (!line.empty()) r.context.push_back(line);
    }
    if (r.frameSize.empty()) r.frameSize = "?";

    std::map<std::string, PairRow> pairs;
    std::vector<std::string> pairOrder;
    std::map<int, EffectRow> effects;
    std::map<int, SizeRow> sizeRows;
    std::set<FrameDims> sizes;
    for (const Measure& m : measures) {
        int id = 0;
        FrameDims dims;
        std::string key;
        const bool picture = effectId(m.name, "effect/", id);
        if (m.name == "frame/memcpy") {
            r.memcpy = &m;
        } else if (picture || effectId(m.name, "effect_noise/", id)) {
            EffectRow& e = effects.emplace(id, EffectRow{id, std::string()}).first->second;
            if (e.name.empty()) e.name = m.label;
            const Measure*& slot = picture ? e.picture : e.noise;
            if (slot != nullptr) r.others.push_back(slot);  // a second result for one row
            slot = &m;
        } else if (sizeRowName(m.name, id, dims)) {
            SizeRow& row = sizeRows.emplace(id, SizeRow{id, std::string(), {}}).first->second;
            if (row.name.empty()) row.name = m.label;
            row.times[dims] = &m;
            sizes.insert(dims);
        } else if (const int side = comparisonSide(m.name, key)) {
            auto it = pairs.find(key);
            if (it == pairs.end()) {
                it = pairs.emplace(key, PairRow()).first;
                it->second.primitive = key;
                pairOrder.push_back(key);
            }
            const Measure*& slot = side == 1 ? it->second.ours : it->second.opencv;
            if (slot != nullptr) r.others.push_back(slot);  // a second name for one side
            slot = &m;
        } else {
            r.others.push_back(&m);
        }
    }
    for (const auto& e : effects) r.effects.push_back(e.second);
    for (const auto& row : sizeRows) r.sizeRows.push_back(row.second);
    r.sizes.assign(sizes.begin(), sizes.end());
    for (const std::string& key : pairOrder) {
        const PairRow& p = pairs[key];
        if (p.ours != nullptr && p.opencv != nullptr) {
            r.pairs.push_back(p);
        } else {
            r.others.push_back(p.ours != nullptr ? p.ours : p.opencv);
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------
// Output.

std::string fixed(double v, int decimals) {
    // Infinite and NAN values print as a dash, so tables show no "nan".
    if (!std::isfinite(v)) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Milliseconds: 3 decimals from 1 ms, 4 below, three significant figures under 0.01 ms.
std::string ms(const Measure* m) {
    if (m == nullptr) return "-";
    if (!m->error.empty()) return "error";
    const double v = m->ms();
    if (!std::isfinite(v)) return "-";
    // Example: 0.0123456 prints as 0.0123 with four decimals, while 0.00123456 falls through to
    // three significant figures and prints as 0.00123.
    if (v >= 0.01 || v == 0.0) return fixed(v, v >= 1.0 ? 3 : 4);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

std::string ratio(const Measure* a, const Measure* b, int decimals) {
    // Gives a dash when either side is missing, failed or not finite, and when the divisor is zero
    // or negative.
    if (a == nullptr || b == nullptr || !a->ok() || !b->ok() || b->ms() <= 0) return "-";
    return fixed(a->ms() / b->ms(), decimals);
}

// Displayed width of UTF-8 text: one column per code point.
size_t columns(const std::string& s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character such as ×
    // counts as one column.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Pads by displayed columns because the width in a printf format counts bytes, which would
// misalign names with non-ASCII letters. Longer text is returned whole, not cut.
std::string padRight(const std::string& s, size_t width) {
    const size_t c = columns(s);
    return c >= width ? s : s + std::string(width - c, ' ');
}

std::string effectName(const std::string& name, const Measure* picture, const Measure* noise) {
    std::string out = name.empty() ? "(not in the catalogue)" : name;
    if (picture != nullptr && !picture->error.empty()) out += " (" + picture->error + ")";
    if (noise != nullptr && !noise->error.empty() &&
        (picture == nullptr || noise->error != picture->error))
        out += " (noise: " + noise->error + ")";
    return out;
}

std::string effectName(const EffectRow& e) { return effectName(e.name, e.picture, e.noise); }

constexpr double kFrame60 = 1000.0 / 60.0;
constexpr double kFrame120 = 1000.0 / 120.0;
// An effect whose noise frame takes more than this many times its picture frame depends
// too much on the picture.
constexpr double kNoiseLimit = 2.0;

bool ok(const Measure* m) { return m != nullptr && m->ok(); }

// The summary lines below the effects table, all on the picture rows but the last.
std::vector<std::string> summaryLines(const Report& r) {
    std::vector<const EffectRow*> timed;
    for (const EffectRow& e : r.effects)
        if (ok(e.picture)) timed.push_back(&e);
    std::vector<std::string> lines;
    if (r.effects.empty()) return lines;
    auto label = [](const EffectRow& e) {
        return std::to_string(e.id) + " " + (e.name.empty() ? "(not in the catalogue)" : e.name);
    };
    char buf[512];
    if (timed.empty()) {
        lines.push_back("No effect has a time on the picture");
    } else {
        const EffectRow* slowest = timed.front();
        int above60 = 0, above120 = 0;
        std::vector<double> times;
        for (const EffectRow* e : timed) {
            const double t = e->picture->ms();
            if (t > slowest->picture->ms()) slowest = e;
            above60 += t > kFrame60;
            above120 += t > kFrame120;
            times.push_back(t);
        }
        lines.push_back("Slowest effect: " + label(*slowest) + ", " + ms(slowest->picture) +
                        " ms per frame");
        std::snprintf(buf, sizeof buf,
                      "Effects above 16.7 ms (60 fps): %d of %d; above 8.3 ms (120 fps): %d",
                      above60, static_cast<int>(timed.size()), above120);
        lines.push_back(buf);
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        const double median = n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]);
        Measure m;
        m.medianMs = median;
        std::string line = "Median effect: " + ms(&m) + " ms";
        if (ok(r.memcpy) && r.memcpy->ms() > 0)
            line += ", " + fixed(median / r.memcpy->ms(), 1) + "x memcpy";
        lines.push_back(line);
    }
    const EffectRow* worst = nullptr;
    int both = 0, aboveLimit = 0;
    for (const EffectRow& e : r.effects) {
        if (!ok(e.picture) || !ok(e.noise) || e.picture->ms() <= 0) continue;
        const double q = e.noise->ms() / e.picture->ms();
        ++both;
        aboveLimit += q > kNoiseLimit;
        if (worst == nullptr || q > worst->noise->ms() / worst->picture->ms()) worst = &e;
    }
    if (worst == nullptr) {
        lines.push_back("Worst noise/picture ratio: - (no effect timed on both)");
    } else {
        lines.push_back("Worst noise/picture ratio: " + ratio(worst->noise, worst->picture, 2) +
                        ", " + label(*worst) + " (" + ms(worst->noise) + " ms on noise, " +
                        ms(worst->picture) + " ms on the picture); " + std::to_string(aboveLimit) +
                        " of " + std::to_string(both) + " effects above " + fixed(kNoiseLimit, 1));
    }
    return lines;
}

// Nanoseconds per pixel of a frame.
double nsPerPixel(const Measure* m, const FrameDims& d) { return m->ms() * 1e6 / d.pixels(); }

// Nanoseconds with three significant figures or so.
std::string nsText(double v) {
    if (!std::isfinite(v)) return "-";
    return fixed(v, v >= 100 ? 0 : v >= 10 ? 1 : v >= 1 ? 2 : 3);
}

// A cell of the size table: ms per frame, then ns per pixel in brackets.
std::string sizeCell(const SizeRow& row, const FrameDims& d) {
    const auto it = row.times.find(d);
    if (it == row.times.end()) return "-";
    if (!ok(it->second)) return ms(it->second);
    return ms(it->second) + " (" + nsText(nsPerPixel(it->second, d)) + ")";
}

// ns per pixel at the table's largest size divided by that at its smallest.
std::string growth(const Report& r, const SizeRow& row) {
    if (r.sizes.size() < 2) return "-";
    const auto first = row.times.find(r.sizes.front());
    const auto last = row.times.find(r.sizes.back());
    if (first == row.times.end() || last == row.times.end() || !ok(first->second) ||
        !ok(last->second) || first->second->ms() <= 0)
        return "-";
    return fixed(nsPerPixel(last->second, last->first) / nsPerPixel(first->second, first->first),
                 2);
}

std::string sizeRowName(const SizeRow& row) {
    return row.name.empty() ? "(not in the catalogue)" : row.name;
}

void printTable(const Report& r, FILE* out) {
    std::fprintf(out,
                 "Effects: ms per %s frame on the built-in picture and on noise; x memcpy = "
                 "picture / a plain frame memcpy; noise/picture = noise ms / picture ms\n",
                 r.frameSize.c_str());
    size_t nameWidth = 24;
    for (const EffectRow& e : r.effects) nameWidth = std::max(nameWidth, columns(effectName(e)));
    std::fprintf(out, "  %5s  %s  %12s  %9s  %12s  %13s\n", "id",
                 padRight("name", nameWidth).c_str(), "picture ms", "x memcpy", "noise ms",
                 "noise/picture");
    std::fprintf(out, "  %5s  %s  %12s  %9s  %12s  %13s\n", "-",
                 padRight("frame memcpy", nameWidth).c_str(), ms(r.memcpy).c_str(),
                 ratio(r.memcpy, r.memcpy, 1).c_str(), "-", "-");
    for (const EffectRow& e : r.effects) {
        std::fprintf(out, "  %5d  %s  %12s  %9s  %12s  %13s\n", e.id,
                     padRight(effectName(e), nameWidth).c_str(), ms(e.picture).c_str(),
                     ratio(e.picture, r.memcpy, 1).c_str(), ms(e.noise).c_str(),
                     ratio(e.noise, e.picture, 2).c_str());
    }
    const std::vector<std::string> summary = summaryLines(r);
    if (!summary.empty()) std::fprintf(out, "\n");
    for (const std::string& line : summary) std::fprintf(out, "%s\n", line.c_str());

    if (!r.sizeRows.empty()) {
        std::fprintf(out,
                     "\nFrame sizes: ms per frame on the built-in picture (ns per pixel);"
                     " growth = ns per pixel at the largest size / at the smallest\n");
        size_t w = 24;
        for (const SizeRow& row : r.sizeRows) w = std::max(w, columns(sizeRowName(row)));
        std::fprintf(out, "  %5s  %s", "id", padRight("name", w).c_str());
        for (const FrameDims& d : r.sizes) std::fprintf(out, "  %18s", d.text().c_str());
        std::fprintf(out, "  %7s\n", "growth");
        for (const SizeRow& row : r.sizeRows) {
            std::fprintf(out, "  %5d  %s", row.id, padRight(sizeRowName(row), w).c_str());
            for (const FrameDims& d : r.sizes)
                std::fprintf(out, "  %18s", sizeCell(row, d).c_str());
            std::fprintf(out, "  %7s\n", growth(r, row).c_str());
        }
    }

    std::fprintf(out,
                 "\nPrimitives: ms per call, ours beside OpenCV's on the same input, one thread;"
                 " ratio = ours / OpenCV (below 1: ours is faster)\n");
    size_t primWidth = 24;
    for (const PairRow& p : r.pairs) primWidth = std::max(primWidth, columns(p.primitive));
    std::fprintf(out, "  %s  %12s  %12s  %7s\n", padRight("primitive", primWidth).c_str(), "ours",
                 "OpenCV", "ratio");
    if (r.pairs.empty()) std::fprintf(out, "  (none yet)\n");
    for (const PairRow& p : r.pairs) {
        std::fprintf(out, "  %s  %12s  %12s  %7s\n", padRight(p.primitive, primWidth).c_str(),
                     ms(p.ours).c_str(), ms(p.opencv).c_str(), ratio(p.ours, p.opencv, 2).c_str());
    }
    if (!r.others.empty()) {
        std::fprintf(out, "\nOther benchmarks: ms per iteration\n");
        size_t w = 24;
        for (const Measure* m : r.others) w = std::max(w, columns(m->name));
        for (const Measure* m : r.others) {
            std::fprintf(out, "  %s  %12s%s\n", padRight(m->name, w).c_str(), ms(m).c_str(),
                         m->error.empty() ? "" : ("  (" + m->error + ")").c_str());
        }
    }
}

// Escapes the characters that Markdown would interpret; an unescaped pipe would split a table
// cell. Line breaks become spaces because a table row must stay on one line.
std::string markdownText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`' || c == '<' || c == '>')
            out += '\\';
        if (c == '\n' || c == '\r') c = ' ';
        out += c;
    }
    return out;
}

void writeMarkdown(const Report& r, std::ostream& out, const std::string& svgName,
                   const std::string& sizeSvgName) {
    out << "# libMorvane benchmarks\n\n";
    for (const std::string& line : r.context) out << markdownText(line) << "\n\n";
    out << "## Effects\n\nMilliseconds per " << r.frameSize
        << " frame with default parameters (median), on the built-in picture and on a frame of"
           " pseudo-random noise; × memcpy is the picture time over a plain memcpy of the frame"
           " in the same run, noise/picture the noise time over the picture time.\n\n";
    if (!svgName.empty()) out << "![ms per effect](" << svgName << ")\n\n";
    out << "| id | name | picture ms | × memcpy | noise ms | noise/picture |\n"
           "|---:|:---|---:|---:|---:|---:|\n";
    out << "| - | frame memcpy | " << ms(r.memcpy) << " | " << ratio(r.memcpy, r.memcpy, 1)
        << " | - | - |\n";
    for (const EffectRow& e : r.effects) {
        out << "| " << e.id << " | " << markdownText(effectName(e)) << " | " << ms(e.picture)
            << " | " << ratio(e.picture, r.memcpy, 1) << " | " << ms(e.noise) << " | "
            << ratio(e.noise, e.picture, 2) << " |\n";
    }
    const std::vector<std::string> summary = summaryLines(r);
    if (!summary.empty()) out << "\n";
    for (const std::string& line : summary) out << "- " << markdownText(line) << "\n";
    if (!r.sizeRows.empty()) {
        out << "\n## Frame sizes\n\nMilliseconds per frame on the built-in picture at each size,"
               " nanoseconds per pixel in brackets; growth is the nanoseconds per pixel at the"
               " largest size over those at the smallest (1: the cost grows with the pixels).\n\n";
        if (!sizeSvgName.empty())
            out << "![ns per pixel against frame size](" << sizeSvgName << ")\n\n";
        out << "| id | name |";
        for (const FrameDims& d : r.sizes) out << " " << d.text() << " |";
        out << " growth |\n|---:|:---|";
        for (size_t i = 0; i < r.sizes.size(); ++i) out << "---:|";
        out << "---:|\n";
        for (const SizeRow& row : r.sizeRows) {
            out << "| " << row.id << " | " << markdownText(sizeRowName(row)) << " |";
            for (const FrameDims& d : r.sizes) out << " " << sizeCell(row, d) << " |";
            out << " " << growth(r, row) << " |\n";
        }
    }
    out << "\n## Primitives\n\nMilliseconds per call, ours beside OpenCV's routine doing the"
           " same job on the same input, one thread. Ratio = ours / OpenCV: below 1, ours is"
           " faster.\n\n";
    if (r.pairs.empty()) {
        out << "None yet.\n";
    } else {
        out << "| primitive | ours | OpenCV | ratio |\n|:---|---:|---:|---:|\n";
        for (const PairRow& p : r.pairs) {
            out << "| " << markdownText(p.primitive) << " | " << ms(p.ours) << " | " << ms(p.opencv)
                << " | " << ratio(p.ours, p.opencv, 2) << " |\n";
        }
    }
    if (!r.others.empty()) {
        out << "\n## Other benchmarks\n\n| name | ms |\n|:---|---:|\n";
        for (const Measure* m : r.others)
            out << "| " << markdownText(m->name) << " | " << ms(m) << " |\n";
    }
}

std::string xmlText(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// Horizontal bars, one per effect with the frame copy first, on a logarithmic millisecond
// axis: the bar is the time on the picture, the black dot the time on noise; dashed lines
// mark the frame copy and one frame at 60 frames per second.
void writeSvg(const Report& r, std::ostream& out) {
    struct Bar {
        std::string label;
        double ms;
        double noiseMs;
        bool reference;
    };
    std::vector<Bar> bars;
    if (ok(r.memcpy)) bars.push_back({"frame memcpy", r.memcpy->ms(), NAN, true});
    for (const EffectRow& e : r.effects) {
        const std::string label = std::to_string(e.id) + " " + e.name;
        bars.push_back({label, ok(e.picture) ? e.picture->ms() : NAN,
                        ok(e.noise) ? e.noise->ms() : NAN, false});
    }
    const double budget = kFrame60;
    double lo = budget, hi = budget;
    for (const Bar& b : bars) {
        for (const double v : {b.ms, b.noiseMs}) {
            if (std::isfinite(v) && v > 0) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    const int decadeLo = static_cast<int>(std::floor(std::log10(lo)));
    int decadeHi = static_cast<int>(std::ceil(std::log10(hi)));
    if (decadeHi <= decadeLo) decadeHi = decadeLo + 1;

    const double labelW = 300, plotW = 640, rowH = 16, top = 48, bottom = 40, right = 90;
    const double height = top + rowH * static_cast<double>(bars.size()) + bottom;
    const double width = labelW + plotW + right;
    auto xOf = [&](double v) {
        const double t = (std::log10(v) - decadeLo) / (decadeHi - decadeLo);
        return labelW + plotW * std::min(1.0, std::max(0.0, t));
    };
    char buf[512];
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out << "<text x=\"" << labelW << "\" y=\"18\" font-size=\"14\">ms per " << xmlText(r.frameSize)
        << " frame (log scale): bar on the built-in picture, dot on noise</text>\n";
    const double plotBottom = top + rowH * static_cast<double>(bars.size());
    for (int d = decadeLo; d <= decadeHi; ++d) {
        const double v = std::pow(10.0, d);
        const double x = xOf(v);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n",
                      x, top - 6, x, plotBottom, x, plotBottom + 14, v);
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">ms</text>\n",
                  labelW + plotW / 2, plotBottom + 30);
    out << buf;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        const double y = top + rowH * static_cast<double>(i);
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">",
                      labelW - 6, y + rowH - 4);
        out << buf << xmlText(b.label) << "</text>\n";
        auto noiseDot = [&] {
            if (!std::isfinite(b.noiseMs) || b.noiseMs <= 0) return;
            std::snprintf(buf, sizeof buf,
                          "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"#000\">"
                          "<title>%.4f ms on noise</title></circle>\n",
                          xOf(b.noiseMs), y + rowH / 2, b.noiseMs);
            out << buf;
        };
        if (!std::isfinite(b.ms) || b.ms <= 0) {
            std::snprintf(buf, sizeof buf,
                          "<text x=\"%.1f\" y=\"%.1f\" fill=\"#a00\">no result</text>\n",
                          labelW + 4, y + rowH - 4);
            out << buf;
            noiseDot();
            continue;
        }
        const char* colour = b.reference ? "#888" : b.ms > budget ? "#c0392b" : "#2e86c1";
        const double x1 = xOf(b.ms);
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
                      "<title>%.4f ms</title></rect>\n"
                      "<text x=\"%.1f\" y=\"%.1f\">%.3g</text>\n",
                      labelW, y + 2, std::max(1.0, x1 - labelW), rowH - 4, colour, b.ms, x1 + 4,
                      y + rowH - 4, b.ms);
        out << buf;
        noiseDot();
    }
    auto marker = [&](double v, const char* colour, const char* text) {
        const double x = xOf(v);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                      "stroke-dasharray=\"4 3\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" fill=\"%s\" text-anchor=\"middle\">%s</text>\n",
                      x, top - 6, x, plotBottom, colour, x, top - 10, colour, text);
        out << buf;
    };
    if (ok(r.memcpy)) marker(r.memcpy->ms(), "#555", "memcpy");
    marker(budget, "#c0392b", "16.7 ms (60 fps)");
    out << "</svg>\n";
}

// Nanoseconds per pixel against the frame's pixel count, both on log scales, one line per
// effect of the size rows: a flat line means the cost grows with the pixels, a rising one
// that it grows faster.
void writeSizeSvg(const Report& r, std::ostream& out) {
    static const char* const kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                           "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                           "#bcbd22", "#17becf", "#393b79", "#b58900"};
    constexpr size_t kColourCount = sizeof kColours / sizeof kColours[0];
    double lo = INFINITY, hi = 0;
    for (const SizeRow& row : r.sizeRows)
        for (const auto& t : row.times)
            if (ok(t.second) && t.second->ms() > 0) {
                lo = std::min(lo, nsPerPixel(t.second, t.first));
                hi = std::max(hi, nsPerPixel(t.second, t.first));
            }
    if (!(hi > 0)) lo = hi = 1;
    const int decadeLo = static_cast<int>(std::floor(std::log10(lo)));
    int decadeHi = static_cast<int>(std::ceil(std::log10(hi)));
    if (decadeHi <= decadeLo) decadeHi = decadeLo + 1;
    double pxLo = r.sizes.empty() ? 1 : std::log10(r.sizes.front().pixels());
    double pxHi = r.sizes.empty() ? 1 : std::log10(r.sizes.back().pixels());
    const double pad = pxHi > pxLo ? 0.06 * (pxHi - pxLo) : 0.5;
    pxLo -= pad;
    pxHi += pad;

    const double left = 70, top = 40, plotW = 520, plotH = 320, legendW = 260;
    const double width = left + plotW + 30 + legendW;
    const double height = std::max(top + plotH + 50, top + 18.0 * r.sizeRows.size() + 20);
    auto xOf = [&](const FrameDims& d) {
        return left + plotW * (std::log10(d.pixels()) - pxLo) / (pxHi - pxLo);
    };
    auto yOf = [&](double ns) {
        const double t = (std::log10(ns) - decadeLo) / (decadeHi - decadeLo);
        return top + plotH * (1 - std::min(1.0, std::max(0.0, t)));
    };
    char buf[512];
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out << "<text x=\"" << left
        << "\" y=\"20\" font-size=\"14\">ns per pixel against frame size,"
           " on the built-in picture (log scales)</text>\n";
    for (int d = decadeLo; d <= decadeHi; ++d) {
        for (const int step : {1, 2, 5}) {
            const double v = step * std::pow(10.0, d);
            if (d == decadeHi && step > 1) break;
            const double y = yOf(v);
            std::snprintf(buf, sizeof buf,
                          "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n"
                          "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%g</text>\n",
                          left, y, left + plotW, y, step == 1 ? "#ccc" : "#eee", left - 6, y + 4,
                          v);
            out << buf;
        }
    }
    for (const FrameDims& d : r.sizes) {
        const double x = xOf(d);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
                      x, top, x, top + plotH, x, top + plotH + 14, d.text().c_str());
        out << buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">frame size (pixels, log"
                  " scale)</text>\n"
                  "<text x=\"16\" y=\"%.1f\" transform=\"rotate(-90 16 %.1f)\" "
                  "text-anchor=\"middle\">ns per pixel</text>\n",
                  left + plotW / 2, top + plotH + 34, top + plotH / 2, top + plotH / 2);
    out << buf;
    for (size_t i = 0; i < r.sizeRows.size(); ++i) {
        const SizeRow& row = r.sizeRows[i];
        const char* colour = kColours[i % kColourCount];
        const char* dash = (i / kColourCount) % 2 ? " stroke-dasharray=\"5 3\"" : "";
        std::string points;
        for (const auto& t : row.times) {
            if (!ok(t.second) || t.second->ms() <= 0) continue;
            std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", points.empty() ? "" : " ", xOf(t.first),
                          yOf(nsPerPixel(t.second, t.first)));
            points += buf;
        }
        const std::string name = xmlText(std::to_string(row.id) + " " + row.name);
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\"" << dash
            << " points=\"" << points << "\"><title>" << name << "</title></polyline>\n";
        for (const auto& t : row.times) {
            if (!ok(t.second) || t.second->ms() <= 0) continue;
            const double ns = nsPerPixel(t.second, t.first);
            std::snprintf(buf, sizeof buf,
                          "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"><title>",
                          xOf(t.first), yOf(ns), colour);
            out << buf << name << ", " << t.first.text() << ": " << ms(t.second) << " ms, "
                << nsText(ns) << " ns per pixel</title></circle>\n";
        }
        const double ly = top + 18.0 * static_cast<double>(i);
        const double lx = left + plotW + 30;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                      "stroke-width=\"3\"%s/>\n<text x=\"%.1f\" y=\"%.1f\">",
                      lx, ly + 8, lx + 20, ly + 8, colour, dash, lx + 26, ly + 12);
        out << buf << name << "</text>\n";
    }
    out << "</svg>\n";
}

bool writeFile(const std::string& path, const std::string& content) {
    // Binary mode writes the bytes unchanged, without line-end translation.
    std::ofstream f(path, std::ios::binary);
    f << content;
    // Closing before the test flushes the buffer, so an error that appears only at the final write
    // is caught as well.
    f.close();
    if (!f) {
        std::fprintf(stderr, "morvane_bench_report: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Only a forward slash counts as a separator; a path without one is returned whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

constexpr const char* kUsage =
    "usage: %s RESULT.json [--markdown FILE] [--svg FILE] [--size-svg FILE]\n";

int main(int argc, char** argv) {
    std::string input, markdownPath, svgPath, sizeSvgPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--markdown" || a == "--svg" || a == "--size-svg") && i + 1 < argc) {
            (a == "--markdown" ? markdownPath : a == "--svg" ? svgPath : sizeSvgPath) = argv[++i];
        } else if (input.empty() && !a.empty() && a[0] != '-') {
            input = a;
        } else {
            std::fprintf(stderr, kUsage, argv[0]);
            return 2;
        }
    }
    if (input.empty()) {
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
    }
    std::ifstream f(input, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "morvane_bench_report: cannot read %s\n", input.c_str());
        return 1;
    }
    std::stringstream text;
    text << f.rdbuf();
    try {
        const std::string content = text.str();
        const Json doc = JsonParser(content).parseDocument();
        const std::vector<Measure> measures = collect(doc);
        const Report report = build(doc, measures);
        printTable(report, stdout);
        bool ok = true;
        if (!svgPath.empty()) {
            std::ostringstream svg;
            writeSvg(report, svg);
            ok = writeFile(svgPath, svg.str()) && ok;
        }
        if (!sizeSvgPath.empty()) {
            std::ostringstream svg;
            writeSizeSvg(report, svg);
            ok = writeFile(sizeSvgPath, svg.str()) && ok;
        }
        if (!markdownPath.empty()) {
            std::ostringstream md;
            writeMarkdown(report, md, svgPath.empty() ? std::string() : baseName(svgPath),
                          sizeSvgPath.empty() ? std::string() : baseName(sizeSvgPath));
            ok = writeFile(markdownPath, md.str()) && ok;
        }
        if (report.memcpy == nullptr || !report.memcpy->ok()) {
            std::fprintf(stderr, "morvane_bench_report: no frame/memcpy result in %s\n",
                         input.c_str());
            ok = false;
        }
        // A benchmark that could not run is a fault to see, not a row to skip.
        for (const Measure& m : measures) {
            if (!m.error.empty()) {
                std::fprintf(stderr, "morvane_bench_report: %s failed: %s\n", m.name.c_str(),
                             m.error.c_str());
                ok = false;
            }
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane_bench_report: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
}
