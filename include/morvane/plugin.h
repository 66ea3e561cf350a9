// libMorvane public interface for video-editing hosts.
//
// A host loads libMorvane at run time, reads the effect catalogue through the exported
// functions below, creates effect objects with FindEffectByID and drives them through
// their virtual functions once per frame. The records and the object interface are an
// ABI shared with separately built hosts: their layouts are fixed to the byte and checked
// at compile time below (LP64, 32-bit wchar_t).
#ifndef MORVANE_PLUGIN_H
#define MORVANE_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(_WIN32)
#define MORVANE_EXPORT __declspec(dllexport)
#else
#define MORVANE_EXPORT __attribute__((visibility("default")))
#endif

// Parameter block the host builds for each frame. Value i is parameter i in the order the
// effect describes them through GetParamsInfo; at most eight are read.
struct _tagEffectParams {
    int32_t effectId;
    int32_t reserved;
    double values[8];
};

// Parameter kinds reported in _tagEffectParamsInfo::kind.
enum {
    MORVANE_PARAM_INT = 0,        // whole-number setting on a scale
    MORVANE_PARAM_SWITCH = 1,     // 0 = off, 1 = on
    MORVANE_PARAM_REAL = 2,       // real-valued setting
    MORVANE_PARAM_TIMESTAMP = 3,  // time stamp of the current frame
    MORVANE_PARAM_COLOR = 4       // colour as an unsigned 32-bit value of channel bytes
};

// Description of one parameter, filled by the effect for the host (160 bytes).
struct _tagEffectParamsInfo {
    int32_t index;
    wchar_t name[32];  // NUL-terminated, at most 31 characters
    int32_t kind;
    double minimum;
    double defaultValue;  // many effects report their current value here
    double maximum;
};

// One catalogue record (1044 bytes), owned by the library, constant for the process.
struct _tagEffectPluginsInfo {
    int32_t reserved;
    int32_t effectId;
    wchar_t name[64];
    int32_t paramCount;  // the host asks GetParamsInfo for 0 .. paramCount - 1
    wchar_t guid[194];   // 8-4-4-4-12 hexadecimal GUID text, NUL-terminated
};

#ifdef __cplusplus

// Base class of every effect. Frames are width x height pixels of 4 bytes in the order
// B, G, R, A, rows packed at a stride of width * 4, row 0 first. src is only read, the
// result goes to dst; the two are distinct buffers of the creation size.
class CBaseFilterProc {
public:
    CBaseFilterProc(int width, int height) : m_nWidth(width), m_nHeight(height) {}
    virtual ~CBaseFilterProc() {}

    // Fills *info with the description of parameter index; a null info or an index the
    // effect does not describe leaves everything untouched.
    virtual void GetParamsInfo(_tagEffectParamsInfo* info, int index) {
        (void)info;
        (void)index;
    }
    // Stores the frame rate as given; effects that divide by it guard it themselves.
    virtual void SetFrameRate(double rate) { m_dFrameRate = rate; }
    // Renders one frame from src into dst.
    virtual void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
        (void)src;
        (void)dst;
        (void)params;
    }

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    double frameRate() const { return m_dFrameRate; }

protected:
    int m_nWidth;
    int m_nHeight;
    double m_dFrameRate = 25.0;
};

// Base class of the time-based effects (the split-screen transitions). They are driven
// through DoEffectEx with the frame's index within the clip and the clip's length in
// frames; DoEffect stays the base's and does nothing. extra is not read.
class CTimeRelateFilter : public CBaseFilterProc {
public:
    CTimeRelateFilter(int width, int height) : CBaseFilterProc(width, height) {}
    virtual void DoEffectEx(unsigned char* src, unsigned char* dst, _tagEffectParams* params,
                            long frameIndex, long frameCount, double extra) {
        (void)src;
        (void)dst;
        (void)params;
        (void)frameIndex;
        (void)frameCount;
        (void)extra;
    }
};

// Whether an effect id is one of the time-based effects that derive from CTimeRelateFilter
// and are driven through DoEffectEx (the split-screen transitions).
inline bool MorvaneIsTimeRelatedEffect(int id) { return id >= 366 && id <= 370; }

static_assert(sizeof(wchar_t) == 4, "libMorvane's records hold 32-bit wchar_t text");
static_assert(sizeof(long) == 8, "frame indexes are 64-bit long (LP64)");
static_assert(sizeof(_tagEffectParams) == 72, "parameter block size");
static_assert(offsetof(_tagEffectParams, effectId) == 0, "effect id offset");
static_assert(offsetof(_tagEffectParams, values) == 8, "parameter i lies at 8 + 8i");
static_assert(sizeof(_tagEffectParamsInfo) == 160, "parameter description size");
static_assert(offsetof(_tagEffectParamsInfo, index) == 0, "index offset");
static_assert(offsetof(_tagEffectParamsInfo, name) == 4, "name offset");
static_assert(offsetof(_tagEffectParamsInfo, kind) == 132, "kind offset");
static_assert(offsetof(_tagEffectParamsInfo, minimum) == 136, "minimum offset");
static_assert(offsetof(_tagEffectParamsInfo, defaultValue) == 144, "default offset");
static_assert(offsetof(_tagEffectParamsInfo, maximum) == 152, "maximum offset");
static_assert(sizeof(_tagEffectPluginsInfo) == 1044, "catalogue record size");
static_assert(offsetof(_tagEffectPluginsInfo, reserved) == 0, "reserved offset");
static_assert(offsetof(_tagEffectPluginsInfo, effectId) == 4, "effect id offset");
static_assert(offsetof(_tagEffectPluginsInfo, name) == 8, "name offset");
static_assert(offsetof(_tagEffectPluginsInfo, paramCount) == 264, "parameter count offset");
static_assert(offsetof(_tagEffectPluginsInfo, guid) == 268, "GUID offset");

extern "C" {
#endif

// Number of catalogue records: 243.
MORVANE_EXPORT int GetEffectsCounts(void);
// Catalogue record index (0 .. 242), or null when index is out of range.
MORVANE_EXPORT const struct _tagEffectPluginsInfo* GetEffectPluginsInfo(int index);
// Frame format code: 0, packed BGRA with a stride of width * 4.
MORVANE_EXPORT int GetEffectPixFormat(void);
// Sets the folder pictures are loaded from to dir + "/Merge/". A null dir, or one longer
// than 1016 characters, leaves the folder empty and returns 0; otherwise returns 1.
MORVANE_EXPORT int SetMergeImagePath(const wchar_t* dir);
// Creates the effect id for frames of width x height and stores it in *out (the host
// deletes it through its CBaseFilterProc pointer). Returns 0, or MORVANE_E_FAIL with *out
// untouched for a null out, an unknown id, a size below 1x1 or above 2^31 - 1 bytes of
// frame, or a failed creation.
MORVANE_EXPORT uint32_t FindEffectByID(int id, int width, int height, void** out);

#ifdef __cplusplus
}
#endif

#define MORVANE_E_FAIL 0x80000008u

#endif
