// libMorvane effect engine: numbered effects run in place on a frame.
//
// An engine effect is an instance record, AME_INST, created for one engine id by
// CreateAmEffect; a frame is described by an AME_IMAGE record for each ExcuteAmEffect call.
// Three families of ids exist: filters 1..97, warps 1025..1043 and merges 2049..2206.
// The records are an ABI shared with separately built hosts: their layouts are fixed to
// the byte and checked at compile time below (LP64).
//
// Status codes of every function: 0 success; -1 engine id not handled; -2 engine id out of
// range; -3 invalid frame record; -4 parameter flag not supported or no value; -5 not an
// engine instance; -6 work buffer allocation failed.
//
// For library developers: a family adds its routines without touching the engine core.
// Filter routines are rows {id, routine} in src/engine/filters/rows_*.cpp (one file per
// group of routines); the warp and merge families plug their initialiser, dispatcher and
// state copy into the hook record returned by src/engine/warps/rows.cpp and
// src/engine/merges/rows.cpp. See src/engine/core.h and src/engine/filters/dispatch.h.
#ifndef MORVANE_ENGINE_H
#define MORVANE_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

// Frame record (32 bytes). The engine reads and overwrites bits in place.
typedef struct AME_IMAGE {
    int32_t size;         // must be 32
    int32_t width;        // pixels, at least 1
    int32_t height;       // pixels, at least 1
    int32_t bitCount;     // must be 32: 4 bytes per pixel, B, G, R, A in memory order
    int32_t stride;       // bytes from one row to the next, at least width * 4
    int32_t dataSize;     // bytes of pixel data, at least stride * height
    unsigned char* bits;  // row 0 first
} AME_IMAGE;

// Grow-only buffer owned by an instance (memory from malloc, released with free).
typedef struct AME_BUFFER {
    void* pointer;
    int32_t capacity;  // bytes
} AME_BUFFER;

// Engine instance (176 bytes).
typedef struct AME_INST {
    int32_t size;      // 176: validity marker
    int32_t engineId;  // id the instance was created for
    int32_t width;     // size of the last frame run
    int32_t height;
    int32_t param1;       // flag 1, change bit 2: usually a strength 0..100
    int32_t param2;       // flag 2, change bit 4: usually a radius or size
    int32_t posX;         // flag 4 (with posY), change bit 8: percent of the width
    int32_t posY;         // percent of the height
    float floatParam[2];  // flag 64, change bit 64
    int32_t rect[4];      // flag 8, change bit 16: left, top, right, bottom in percent
    uint8_t color[4];     // flag 16, no change bit: bytes B, G, R, A
    int32_t cornerX[4];   // quadrilateral corners, percent of the width
    int32_t cornerY[4];   // percent of the height
    double angle;         // rotation of the quadrilateral, radians
    AME_BUFFER tempBuf;   // temporary buffer
    AME_BUFFER imgBuf;    // image-copy buffer
    AME_BUFFER memBuf;    // work memory for tables and state
    int32_t subMode;      // variant selector written by a dispatcher
    int32_t changeBits;   // change bits, below
    int32_t paramMask;    // OR of the parameter flags SetAmEffect/GetAmEffect accept
    int32_t stateIndex;   // index of the current state map
    int32_t mode;         // flag 32, no change bit; settable, not readable
    float fps;            // frames per second, written by the callers that need it
} AME_INST;

// Parameter flags of SetAmEffect, GetAmEffect and CheckSupportParam.
enum {
    AME_PARAM1 = 1,      // param1, one int32
    AME_PARAM2 = 2,      // param2, one int32
    AME_POSITION = 4,    // posX, posY, two int32
    AME_RECT = 8,        // rect, four int32
    AME_COLOR = 16,      // color, one 32-bit word
    AME_MODE = 32,       // mode, one int32
    AME_FLOATPARAM = 64  // floatParam, two floats
};

// Change bits of AME_INST::changeBits. Routines clear the bits they consume; the engine
// core never clears any.
enum {
    AME_CHANGE_TABLES = 1,  // tables in the work memory must be rebuilt
    AME_CHANGE_PARAM1 = 2,
    AME_CHANGE_PARAM2 = 4,
    AME_CHANGE_POSITION = 8,
    AME_CHANGE_RECT = 16,
    AME_CHANGE_SIZE = 32,  // frame size changed or state memory is new
    AME_CHANGE_FLOATPARAM = 64
};

// Creates an instance of engineId into *out (written only on success): 0, -2 for an id
// outside the three families, -1 for a null out or an allocation failure.
MORVANE_EXPORT int CreateAmEffect(void** out, int engineId);
// Stores a parameter (see the flags); 0 when stored or unchanged.
MORVANE_EXPORT int SetAmEffect(AME_INST* inst, int flag, const void* value);
// Reads a parameter; flag 32 (mode) is not readable.
MORVANE_EXPORT int GetAmEffect(AME_INST* inst, int flag, void* out);
// Runs the instance's effect in place on frame; second is the picture of the merges.
MORVANE_EXPORT int ExcuteAmEffect(AME_INST* inst, AME_IMAGE* frame, AME_IMAGE* second);
// Frees the instance and its buffers: 0, -1 for null, -5 for a record that is not one.
MORVANE_EXPORT int ReleaseAmEffect(AME_INST* inst);
// 0 when inst is an instance of engineId, -1 for another id, -5 for no instance.
MORVANE_EXPORT int CheckAmEffect(AME_INST* inst, int engineId);
// 0 when flag shares a bit with the instance's supported flags, else -4; -2 for no
// instance.
MORVANE_EXPORT int CheckSupportParam(AME_INST* inst, int flag);
// Carries the animated state of a warp instance over to dst (same id) at a new size.
MORVANE_EXPORT int CopyEffect(AME_INST* src, AME_INST* dst, int width, int height);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(AME_IMAGE) == 32, "frame record size");
static_assert(offsetof(AME_IMAGE, size) == 0, "size offset");
static_assert(offsetof(AME_IMAGE, width) == 4, "width offset");
static_assert(offsetof(AME_IMAGE, height) == 8, "height offset");
static_assert(offsetof(AME_IMAGE, bitCount) == 12, "bitCount offset");
static_assert(offsetof(AME_IMAGE, stride) == 16, "stride offset");
static_assert(offsetof(AME_IMAGE, dataSize) == 20, "dataSize offset");
static_assert(offsetof(AME_IMAGE, bits) == 24, "bits offset");

static_assert(sizeof(AME_BUFFER) == 16, "buffer record size");
static_assert(offsetof(AME_BUFFER, pointer) == 0, "pointer offset");
static_assert(offsetof(AME_BUFFER, capacity) == 8, "capacity offset");

static_assert(sizeof(AME_INST) == 176, "instance record size");
static_assert(offsetof(AME_INST, size) == 0, "size offset");
static_assert(offsetof(AME_INST, engineId) == 4, "engineId offset");
static_assert(offsetof(AME_INST, width) == 8, "width offset");
static_assert(offsetof(AME_INST, height) == 12, "height offset");
static_assert(offsetof(AME_INST, param1) == 16, "param1 offset");
static_assert(offsetof(AME_INST, param2) == 20, "param2 offset");
static_assert(offsetof(AME_INST, posX) == 24, "posX offset");
static_assert(offsetof(AME_INST, posY) == 28, "posY offset");
static_assert(offsetof(AME_INST, floatParam) == 32, "floatParam offset");
static_assert(offsetof(AME_INST, rect) == 40, "rect offset");
static_assert(offsetof(AME_INST, color) == 56, "color offset");
static_assert(offsetof(AME_INST, cornerX) == 60, "cornerX offset");
static_assert(offsetof(AME_INST, cornerY) == 76, "cornerY offset");
static_assert(offsetof(AME_INST, angle) == 96, "angle offset");
static_assert(offsetof(AME_INST, tempBuf) == 104, "tempBuf offset");
static_assert(offsetof(AME_INST, imgBuf) == 120, "imgBuf offset");
static_assert(offsetof(AME_INST, memBuf) == 136, "memBuf offset");
static_assert(offsetof(AME_INST, subMode) == 152, "subMode offset");
static_assert(offsetof(AME_INST, changeBits) == 156, "changeBits offset");
static_assert(offsetof(AME_INST, paramMask) == 160, "paramMask offset");
static_assert(offsetof(AME_INST, stateIndex) == 164, "stateIndex offset");
static_assert(offsetof(AME_INST, mode) == 168, "mode offset");
static_assert(offsetof(AME_INST, fps) == 172, "fps offset");
#endif

#endif
