// morvane_bench_report: reads the JSON that morvane_bench writes (--benchmark_out) and
// prints one table: the catalogue effects with their time per frame and their ratio to a
// plain frame copy, then the primitives beside their OpenCV counterparts. It also writes
// the table as Markdown and the effect times as an SVG bar chart on a log scale.
//
//   morvane_bench_report RESULT.json [--markdown FILE] [--svg FILE]
//
// Rows are recognised by benchmark name (see bench/support/bench.h): "frame/memcpy",
// "effect/<id>" (label: the display name), and pairs whose names differ only in a component
// "ours" (or "morvane") against "opencv" (or "cv"), such as "prim/lut/ours" and
// "prim/lut/opencv", or a suffix of that word ("BM_LutOurs", "BM_Lut_OpenCV"). Everything
// else is listed on its own. With repetitions the median is used, else the median of the
// runs. Exits with 1 when the frame copy is missing or any benchmark reported an error,
// after writing everything.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// Recursive descent over the text with a single cursor, pos_. Malformed input throws
// std::runtime_error, which main catches. The parser keeps only a reference to the text, so the
// string must outlive it.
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
            if (h >= '0' && h <= '9') v |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') v |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= static_cast<uint32_t>(h - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    // Returns the decoded text and leaves the cursor after the closing quote. The bounds are
    // checked before each read, so a string cut off by the end of the input throws.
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
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t c1 = hex4();
                    // Code points above 0xFFFF arrive as two escapes, a high surrogate and then a
                    // low one. D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    if (c1 >= 0xD800 && c1 <= 0xDBFF && s_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        // The second escape is consumed even when it is not a low surrogate, and
                        // the two then collapse into one replacement character.
                        const uint32_t c2 = hex4();
                        if (c2 >= 0xDC00 && c2 <= 0xDFFF)
                            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                        else
                            c1 = 0xFFFD;
                    } else if (c1 >= 0xD800 && c1 <= 0xDFFF) {
                        // A surrogate without a partner is not a character, so the replacement
                        // character takes its place.
                        c1 = 0xFFFD;
                    }
                    appendUtf8(out, c1);
                    break;
                }
                default: fail("bad escape");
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

// Folds the entries of the benchmark list into one Measure per run name, in order of first
// appearance. Single repetitions and their median aggregate therefore land in the same Measure.
std::vector<Measure> collect(const Json& doc) {
    std::vector<Measure> out;
    // Holds positions rather than pointers, because out may move its elements as it grows.
    std::map<std::string, size_t> index;
    const Json* list = doc.get("benchmarks");
    if (list == nullptr || list->kind != Json::Array)
        throw std::runtime_error("no \"benchmarks\" list in the input");
    for (const Json& b : list->items) {
        std::string name = b.str("run_name");
        // Entries without a run name are grouped by their plain name.
        if (name.empty()) name = b.str("name");
        const std::string runType = b.str("run_type");
        const std::string aggregate = b.str("aggregate_name");
        // Other aggregates, such as the mean, are dropped before the lookup so that they neither
        // create a row nor pass for a time.
        if (runType == "aggregate" && aggregate != "median") continue;
        auto it = index.find(name);
        if (it == index.end()) {
            // The current size is the position that the push_back on the next line will fill, so
            // these two steps must stay together.
            it = index.emplace(name, out.size()).first;
            out.push_back(Measure());
            out.back().name = name;
        }
        Measure& m = out[it->second];
        if (m.label.empty()) m.label = b.str("label");
        // A failed entry leaves its message and no time. If several repetitions fail, the last
        // message stays.
        if (b.flag("error_occurred")) {
            m.error = b.str("error_message");
            if (m.error.empty()) m.error = "error";
            continue;
        }
        // A missing time becomes NAN and stays NAN through the conversion.
        const double ms = toMs(b.num("real_time", NAN), b.str("time_unit"));
        if (runType == "aggregate") m.medianMs = ms;
        else m.runsMs.push_back(ms);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Sorting the measurements into rows.

struct EffectRow {
    int id;  // -1 for the frame copy
    std::string name;
    // Points into the vector returned by collect; the row does not own it.
    const Measure* m;
};

// One side may be null while build is still filling the rows; only rows with both sides reach
// Report::pairs.
struct PairRow {
    std::string primitive;
    const Measure* ours = nullptr;
    const Measure* opencv = nullptr;
};

// The pointers here and in the rows refer to elements of the measures vector given to build. That
// vector must outlive the report and must not grow in the meantime.
struct Report {
    std::string frameSize;
    std::vector<std::string> context;  // lines describing the run
    const Measure* memcpy = nullptr;
    std::vector<EffectRow> effects;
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
    // Example: "prim/lut/ours" splits into three parts, loses "ours" and then "prim", and yields
    // side 1 with key "lut". "BM_Lut_OpenCV" loses its suffix, the underscore and "BM_", and
    // yields side 2 with key "Lut". Keys keep their case, so these two would not pair.
    std::vector<std::string> parts;
    std::stringstream ss(name);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    int side = 0;
    // The first component that carries a side word ends the search; such a word in a later
    // component stays in the key.
    for (size_t i = 0; i < parts.size() && side == 0; ++i) {
        const std::string l = lower(parts[i]);
        if (l == "ours" || l == "morvane") side = 1;
        else if (l == "opencv" || l == "cv") side = 2;
        if (side != 0) {
            parts.erase(parts.begin() + static_cast<long>(i));
            break;
        }
        // A suffix of the word within a component: BM_LutOurs, BM_Lut_OpenCV.
        static const std::pair<const char*, int> kSuffixes[] = {
            {"opencv", 2}, {"ours", 1}, {"morvane", 1}};
        for (const auto& suffix : kSuffixes) {
            // The component must be longer than the word, as a whole-word match was handled above.
            // Lowering keeps the length, so the suffix length also fits the original text.
            if (l.size() > std::strlen(suffix.first) && endsWith(l, suffix.first)) {
                std::string& p = parts[i];
                p.resize(p.size() - std::strlen(suffix.first));
                while (!p.empty() && (p.back() == '_' || p.back() == '-')) p.pop_back();
                side = suffix.second;
                break;
            }
        }
    }
    // The key is left untouched when no side was found.
    if (side == 0) return 0;
    if (!parts.empty() && parts[0] == "prim") parts.erase(parts.begin());
    if (!parts.empty() && parts[0].compare(0, 3, "BM_") == 0) parts[0].erase(0, 3);
    key.clear();
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!key.empty()) key += '/';
        key += p;
    }
    // A name such as "prim/ours" leaves nothing to pair on, so it counts as no comparison.
    return key.empty() ? 0 : side;
}

// Accepts only digits after the prefix: "effect/65" gives 65, while "effect/65_COrner" is refused
// at the underscore and ends up among the other benchmarks. On refusal id may hold a partial
// value, so use it only when the result is true.
bool effectId(const std::string& name, int& id) {
    const std::string prefix = "effect/";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return false;
    id = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // The limit is tested before the next digit is added, so id cannot exceed 1000000 * 10 +
        // 9, which fits an int.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || id > 1000000) return false;
        id = id * 10 + (name[i] - '0');
    }
    return true;
}

// Reads the run's context from the document and sorts each measurement into the first class that
// fits: frame copy, effect, comparison side, or other. The class tests run in that order, so a
// name with a valid effect id is not tried as a comparison.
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
    // Keeps the headings readable when the input does not name a frame size.
    if (r.frameSize.empty()) r.frameSize = "?";

    std::map<std::string, PairRow> pairs;
    // The map is ordered by key, so this list keeps the order in which the primitives first
    // appeared.
    std::vector<std::string> pairOrder;
    for (const Measure& m : measures) {
        int id = 0;
        std::string key;
        if (m.name == "frame/memcpy") {
            r.memcpy = &m;
        } else if (effectId(m.name, id)) {
            r.effects.push_back({id, m.label, &m});
        } else if (const int side = comparisonSide(m.name, key)) {
            auto it = pairs.find(key);
            if (it == pairs.end()) {
                it = pairs.emplace(key, PairRow()).first;
                it->second.primitive = key;
                pairOrder.push_back(key);
            }
            // A reference to the pointer for this side, so the assignment below updates the row
            // itself. If "prim/lut/ours" and "BM_lutOurs" both occur, they share the key "lut":
            // the earlier one moves to the others and the later one stays.
            const Measure*& slot = side == 1 ? it->second.ours : it->second.opencv;
            if (slot != nullptr) r.others.push_back(slot);  // a second name for one side
            slot = &m;
        } else {
            r.others.push_back(&m);
        }
    }
    // Effects with equal ids keep the order of the input.
    std::stable_sort(r.effects.begin(), r.effects.end(),
                     [](const EffectRow& a, const EffectRow& b) { return a.id < b.id; });
    for (const std::string& key : pairOrder) {
        const PairRow& p = pairs[key];
        if (p.ours != nullptr && p.opencv != nullptr) {
            r.pairs.push_back(p);
        } else {
            // A half pair is listed alone. At least one side is set, because a row is created only
            // just before one of its slots is filled.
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

std::string effectName(const EffectRow& e) {
    const std::string name = e.name.empty() ? "(not in the catalogue)" : e.name;
    // The message goes into the name, so both the console table and the Markdown show why a row
    // has no time.
    if (!e.m->error.empty()) return name + " (" + e.m->error + ")";
    return name;
}

void printTable(const Report& r, FILE* out) {
    std::fprintf(out, "Effects: ms per %s frame, and the ratio to a plain frame memcpy\n",
                 r.frameSize.c_str());
    // The column starts at 24 and widens to the longest name, error text included.
    size_t nameWidth = 24;
    for (const EffectRow& e : r.effects) nameWidth = std::max(nameWidth, columns(effectName(e)));
    std::fprintf(out, "  %5s  %s  %12s  %9s\n", "id", padRight("name", nameWidth).c_str(),
                 "ms/frame", "x memcpy");
    std::fprintf(out, "  %5s  %s  %12s  %9s\n", "-", padRight("frame memcpy", nameWidth).c_str(),
                 ms(r.memcpy).c_str(), ratio(r.memcpy, r.memcpy, 1).c_str());
    for (const EffectRow& e : r.effects) {
        std::fprintf(out, "  %5d  %s  %12s  %9s\n", e.id,
                     padRight(effectName(e), nameWidth).c_str(), ms(e.m).c_str(),
                     ratio(e.m, r.memcpy, 1).c_str());
    }
    std::fprintf(out, "\nPrimitives: ms per call, ours beside OpenCV's on the same input, one thread;"
                      " ratio = ours / OpenCV (below 1: ours is faster)\n");
    size_t primWidth = 24;
    for (const PairRow& p : r.pairs) primWidth = std::max(primWidth, columns(p.primitive));
    std::fprintf(out, "  %s  %12s  %12s  %7s\n", padRight("primitive", primWidth).c_str(), "ours",
                 "OpenCV", "ratio");
    if (r.pairs.empty()) std::fprintf(out, "  (none yet)\n");
    for (const PairRow& p : r.pairs) {
        std::fprintf(out, "  %s  %12s  %12s  %7s\n", padRight(p.primitive, primWidth).c_str(),
                     ms(p.ours).c_str(), ms(p.opencv).c_str(),
                     ratio(p.ours, p.opencv, 2).c_str());
    }
    if (!r.others.empty()) {
        std::fprintf(out, "\nOther benchmarks: ms per iteration\n");
        size_t w = 24;
        for (const Measure* m : r.others) w = std::max(w, columns(m->name));
        for (const Measure* m : r.others) {
            // The temporary string behind c_str lives until the end of the full expression, so it
            // is still valid while fprintf reads it.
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

void writeMarkdown(const Report& r, std::ostream& out, const std::string& svgName) {
    out << "# libMorvane benchmarks\n\n";
    for (const std::string& line : r.context) out << markdownText(line) << "\n\n";
    out << "## Effects\n\nMilliseconds per " << r.frameSize
        << " frame with default parameters (median), and the ratio to a plain memcpy of the"
           " frame in the same run.\n\n";
    if (!svgName.empty()) out << "![ms per effect](" << svgName << ")\n\n";
    out << "| id | name | ms/frame | × memcpy |\n|---:|:---|---:|---:|\n";
    out << "| - | frame memcpy | " << ms(r.memcpy) << " | " << ratio(r.memcpy, r.memcpy, 1)
        << " |\n";
    for (const EffectRow& e : r.effects) {
        out << "| " << e.id << " | " << markdownText(effectName(e)) << " | " << ms(e.m) << " | "
            << ratio(e.m, r.memcpy, 1) << " |\n";
    }
    out << "\n## Primitives\n\nMilliseconds per call, ours beside OpenCV's routine doing the"
           " same job on the same input, one thread. Ratio = ours / OpenCV: below 1, ours is"
           " faster.\n\n";
    if (r.pairs.empty()) {
        out << "None yet.\n";
    } else {
        out << "| primitive | ours | OpenCV | ratio |\n|:---|---:|---:|---:|\n";
        for (const PairRow& p : r.pairs) {
            out << "| " << markdownText(p.primitive) << " | " << ms(p.ours) << " | "
                << ms(p.opencv) << " | " << ratio(p.ours, p.opencv, 2) << " |\n";
        }
    }
    if (!r.others.empty()) {
        out << "\n## Other benchmarks\n\n| name | ms |\n|:---|---:|\n";
        for (const Measure* m : r.others)
            out << "| " << markdownText(m->name) << " | " << ms(m) << " |\n";
    }
}

// Escapes markup characters and drops control characters other than tab, since XML 1.0 forbids
// most of them. The unsigned cast lets UTF-8 bytes above 127 through.
std::string xmlText(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// Horizontal bars, one per effect with the frame copy first, on a logarithmic millisecond
// axis; dashed lines mark the frame copy and one frame at 60 frames per second.
void writeSvg(const Report& r, std::ostream& out) {
    struct Bar {
        std::string label;
        double ms;
        bool reference;
    };
    std::vector<Bar> bars;
    if (r.memcpy != nullptr && r.memcpy->ok()) bars.push_back({"frame memcpy", r.memcpy->ms(), true});
    for (const EffectRow& e : r.effects) {
        const std::string label = std::to_string(e.id) + " " + e.name;
        // A failed effect gets NAN and keeps its row, which is then drawn with the text "no
        // result".
        bars.push_back({label, e.m->ok() ? e.m->ms() : NAN, false});
    }
    // The time available for one frame at 60 frames per second, about 16.67 ms.
    const double budget = 1000.0 / 60.0;
    // Starting both ends at the budget keeps its marker within the axis and gives log10 a positive
    // value even when there are no usable bars.
    double lo = budget, hi = budget;
    for (const Bar& b : bars) {
        if (std::isfinite(b.ms) && b.ms > 0) {
            lo = std::min(lo, b.ms);
            hi = std::max(hi, b.ms);
        }
    }
    // The axis is widened to whole decades. Times from 0.4 to 45 ms give exponents -1 and 2, so it
    // runs from 0.1 to 100 ms.
    const int decadeLo = static_cast<int>(std::floor(std::log10(lo)));
    int decadeHi = static_cast<int>(std::ceil(std::log10(hi)));
    // Keeps the span at one decade or more, because xOf divides by it.
    if (decadeHi <= decadeLo) decadeHi = decadeLo + 1;

    const double labelW = 300, plotW = 640, rowH = 16, top = 48, bottom = 40, right = 90;
    const double height = top + rowH * static_cast<double>(bars.size()) + bottom;
    const double width = labelW + plotW + right;
    // Maps milliseconds to an x position, clamped to the plot. On an axis from 0.1 to 100 ms, 10
    // ms gives t = 2 / 3 and x = 300 + 640 * 2 / 3, about 726.7. The value must be positive, as
    // its logarithm is taken.
    auto xOf = [&](double v) {
        const double t = (std::log10(v) - decadeLo) / (decadeHi - decadeLo);
        return labelW + plotW * std::min(1.0, std::max(0.0, t));
    };
    // Reused by every formatted piece below. Only numbers and short fixed strings pass through it;
    // labels of unknown length go straight to the stream, so they cannot be cut off.
    char buf[512];
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
        << height << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out << "<text x=\"" << labelW << "\" y=\"18\" font-size=\"14\">ms per " << xmlText(r.frameSize)
        << " frame (log scale)</text>\n";
    const double plotBottom = top + rowH * static_cast<double>(bars.size());
    // One grid line per power of ten, the upper end included.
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
        // A logarithmic axis has no place for zero or negative times, so such rows get a note in
        // place of a bar.
        if (!std::isfinite(b.ms) || b.ms <= 0) {
            std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" fill=\"#a00\">no result</text>\n",
                          labelW + 4, y + rowH - 4);
            out << buf;
            continue;
        }
        // The frame copy is grey, effects over the 60 fps budget are red and the rest are blue.
        const char* colour = b.reference ? "#888" : b.ms > budget ? "#c0392b" : "#2e86c1";
        // The bar starts at labelW, so its width is the difference, held to at least 1 so that a
        // time at the left end still shows.
        const double x1 = xOf(b.ms);
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
                      "<title>%.4f ms</title></rect>\n"
                      "<text x=\"%.1f\" y=\"%.1f\">%.3g</text>\n",
                      labelW, y + 2, std::max(1.0, x1 - labelW), rowH - 4, colour, b.ms,
                      x1 + 4, y + rowH - 4, b.ms);
        out << buf;
    }
    // Called after the bars are written, so the dashed lines lie on top of them.
    auto marker = [&](double v, const char* colour, const char* text) {
        const double x = xOf(v);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                      "stroke-dasharray=\"4 3\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" fill=\"%s\" text-anchor=\"middle\">%s</text>\n",
                      x, top - 6, x, plotBottom, colour, x, top - 10, colour, text);
        out << buf;
    };
    if (r.memcpy != nullptr && r.memcpy->ok()) marker(r.memcpy->ms(), "#555", "memcpy");
    marker(budget, "#c0392b", "16.7 ms (60 fps)");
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

// Returns 2 for wrong arguments and 1 for input that cannot be read or parsed, an output that
// cannot be written, a missing frame copy or a failed benchmark.
int main(int argc, char** argv) {
    std::string input, markdownPath, svgPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option takes the next argument as its file name. As the last argument it has none,
        // fails the next test because of its dash, and leads to the usage message, as does a
        // second input file.
        if ((a == "--markdown" || a == "--svg") && i + 1 < argc) {
            (a == "--markdown" ? markdownPath : svgPath) = argv[++i];
        } else if (input.empty() && !a.empty() && a[0] != '-') {
            input = a;
        } else {
            std::fprintf(stderr, "usage: %s RESULT.json [--markdown FILE] [--svg FILE]\n", argv[0]);
            return 2;
        }
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: %s RESULT.json [--markdown FILE] [--svg FILE]\n", argv[0]);
        return 2;
    }
    std::ifstream f(input, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "morvane_bench_report: cannot read %s\n", input.c_str());
        return 1;
    }
    std::stringstream text;
    // An empty file leaves the text empty, and the parser then reports an unexpected end.
    text << f.rdbuf();
    try {
        // Must be a named variable, because JsonParser keeps a reference to it while parsing. In
        // the same way measures must outlive report, which points into it.
        const std::string content = text.str();
        const Json doc = JsonParser(content).parseDocument();
        const std::vector<Measure> measures = collect(doc);
        const Report report = build(doc, measures);
        // Printed before any file is written, so the results appear even if an output path turns
        // out to be unusable.
        printTable(report, stdout);
        bool ok = true;
        if (!svgPath.empty()) {
            std::ostringstream svg;
            writeSvg(report, svg);
            // The call stands to the left of && so that it runs whatever ok holds, while an
            // earlier failure is still remembered.
            ok = writeFile(svgPath, svg.str()) && ok;
        }
        if (!markdownPath.empty()) {
            std::ostringstream md;
            // The image link uses the bare file name, so it resolves only when the Markdown and
            // the SVG are in the same directory.
            writeMarkdown(report, md, svgPath.empty() ? std::string() : baseName(svgPath));
            ok = writeFile(markdownPath, md.str()) && ok;
        }
        // Tested only after the outputs are written, so a missing reference changes the exit code
        // without holding back the report.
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
        // Reached for malformed JSON and for a document without a benchmark list, among other
        // exceptions.
        std::fprintf(stderr, "morvane_bench_report: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
}
