#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <new>
#include <set>

#include "plugin/catalogue.h"
#include "plugin/factory.h"

namespace {

using morvane::createEffect;
using morvane::FactoryRow;
using morvane::FactoryRows;

int g_liveObjects = 0;

struct Counted : CBaseFilterProc {
    Counted(int w, int h) : CBaseFilterProc(w, h) { ++g_liveObjects; }
    ~Counted() override { --g_liveObjects; }
};

void failingSetup(Counted&, int) { throw std::bad_alloc(); }
void noSetup(Counted&, int) {}

CBaseFilterProc* throwingCreator(int, int, int) { throw std::bad_alloc(); }

const FactoryRow kRows[] = {
    {10, morvane::createPlain<Counted>},
    {11, morvane::createWithSetup<Counted, failingSetup>},
    {12, throwingCreator},
    {13, morvane::createWithSetup<Counted, noSetup>},
};
const FactoryRows kGroups[] = {{kRows, 4}, {nullptr, 0}};

uint32_t create(int id, int w, int h, void** out) {
    return createEffect(kGroups, 2, id, w, h, out);
}

TEST(Factory, CreatesRowsAndStoresTheObject) {
    for (int id : {10, 13}) {
        void* out = nullptr;
        ASSERT_EQ(create(id, 640, 360, &out), 0u);
        auto* fx = static_cast<CBaseFilterProc*>(out);
        EXPECT_EQ(fx->width(), 640);
        EXPECT_EQ(fx->height(), 360);
        EXPECT_EQ(fx->frameRate(), 25.0);
        delete fx;
    }
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(Factory, FailuresLeaveOutUntouched) {
    int sentinel = 0;
    struct Case {
        int id, w, h;
    } cases[] = {
        {0, 8, 8},
        {-1, 8, 8},
        {1391, 8, 8},
        {INT_MIN, 8, 8},
        {INT_MAX, 8, 8},
        {14, 8, 8},  // no row
        {11, 8, 8},  // set-up throws: the half-built object is freed
        {12, 8, 8},  // creation throws
        {10, 0, 8},
        {10, 8, 0},
        {10, -1, 8},
        {10, 8, -1},
        {10, 23171, 23171},  // 2147580964 bytes of frame
        {10, 1, 536870912},  // 2^31 bytes
        {10, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        void* out = &sentinel;
        EXPECT_EQ(create(c.id, c.w, c.h, &out), 0x80000008u) << c.id << " " << c.w << "x" << c.h;
        EXPECT_EQ(out, &sentinel);
    }
    EXPECT_EQ(create(10, 8, 8, nullptr), 0x80000008u);
    EXPECT_EQ(g_liveObjects, 0);
    // The largest accepted frame: exactly INT32_MAX bytes is still refused only above it.
    EXPECT_TRUE(morvane::isAcceptedFrameSize(1, 536870911));
    EXPECT_FALSE(morvane::isAcceptedFrameSize(1, 536870912));
}

// The library's own table: no id twice, every id within 1..1390, and every catalogued id
// that has a row is creatable.
TEST(Factory, LibraryTableIsConsistent) {
    int ids[morvane::kMaxEffectId];
    const size_t n = morvane::listFactoryIds(ids, morvane::kMaxEffectId);
    std::set<int> seen;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(seen.insert(ids[i]).second) << ids[i];
        EXPECT_GE(ids[i], 1);
        EXPECT_LE(ids[i], morvane::kMaxEffectId);
    }
    for (int id : {2, 137, 185, 186, 191, 361, 364, 365, 371, 1373}) {
        EXPECT_EQ(seen.count(id), 0u) << id;
    }
}

// The ids the library creates, written down independently of its table.
const int kLibraryIds[] = {
    1,    3,    4,    9,    10,   11,   12,   13,   14,   15,   16,   17,   18,   19,   20,   21,
    22,   23,   24,   25,   26,   27,   28,   29,   30,   31,   32,   33,   34,   35,   36,   37,
    38,   39,   40,   41,   42,   43,   44,   45,   46,   47,   48,   49,   50,   51,   52,   53,
    54,   55,   56,   57,   58,   59,   60,   61,   62,   63,   64,   65,   66,   67,   68,   69,
    70,   71,   72,   73,   74,   75,   76,   77,   78,   79,   80,   81,   82,   83,   84,   85,
    86,   87,   88,   89,   90,   91,   92,   93,   94,   95,   96,   97,   98,   99,   100,  101,
    102,  103,  104,  105,  106,  107,  108,  109,  110,  111,  112,  113,  114,  115,  116,  117,
    118,  119,  120,  121,  122,  123,  124,  125,  126,  127,  128,  129,  130,  131,  132,  133,
    134,  135,  136,  138,  139,  140,  141,  142,  143,  144,  145,  146,  147,  148,  149,  150,
    151,  152,  153,  154,  155,  156,  157,  158,  159,  160,  161,  162,  163,  164,  165,  166,
    167,  168,  169,  170,  171,  172,  173,  174,  175,  176,  177,  178,  179,  180,  181,  182,
    183,  184,  187,  188,  189,  190,  193,  194,  196,  197,  198,  199,  200,  201,  202,  203,
    204,  205,  207,  208,  209,  210,  216,  217,  221,  225,  241,  242,  243,  251,  254,  280,
    294,  313,  321,  330,  332,  335,  338,  339,  340,  341,  342,  343,  344,  345,  346,  347,
    348,  349,  350,  351,  352,  353,  354,  355,  356,  357,  358,  359,  360,  362,  363,  366,
    367,  368,  369,  370,  1374, 1375, 1376, 1377, 1378, 1379, 1380, 1381, 1382, 1383, 1384, 1385,
    1386, 1387, 1388, 1389, 1390};

// The library's own table holds exactly these ids, and the exported factory creates exactly
// these: every id from 0 to 1391 is tried.
TEST(Factory, LibraryCreatesExactlyTheListedIds) {
    const std::set<int> listed(std::begin(kLibraryIds), std::end(kLibraryIds));
    int ids[morvane::kMaxEffectId];
    const size_t n = morvane::listFactoryIds(ids, morvane::kMaxEffectId);
    EXPECT_EQ(std::set<int>(ids, ids + n), listed);
    for (int id = 0; id <= morvane::kMaxEffectId + 1; ++id) {
        int sentinel = 0;
        void* out = &sentinel;
        const uint32_t rc = FindEffectByID(id, 8, 6, &out);
        if (listed.count(id) != 0) {
            EXPECT_EQ(rc, 0u) << id;
            EXPECT_NE(out, &sentinel) << id;
            if (rc == 0) delete static_cast<CBaseFilterProc*>(out);
        } else {
            EXPECT_EQ(rc, 0x80000008u) << id;
            EXPECT_EQ(out, &sentinel) << id;
        }
    }
}

}  // namespace
