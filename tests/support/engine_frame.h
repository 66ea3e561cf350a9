// Test frames for the engine: rows padded past width * 4 and canary bytes after the data,
// so a routine that strays outside the pixels it owns is caught.
#ifndef MORVANE_TESTS_ENGINE_FRAME_H
#define MORVANE_TESTS_ENGINE_FRAME_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core.h"

namespace enginetest {

constexpr uint8_t kPad = 0xC3;
constexpr uint8_t kCanary = 0x5A;
constexpr int kCanaryBytes = 64;

struct Px {
    uint8_t b, g, r, a;
    bool operator==(const Px& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
    bool operator!=(const Px& o) const { return !(*this == o); }
};

class Frame {
public:
    Frame(int w, int h, int padBytes = 12) : w_(w), h_(h), stride_(w * 4 + padBytes) {
        data_.assign(static_cast<size_t>(stride_) * h + kCanaryBytes, kPad);
        std::memset(data_.data() + static_cast<size_t>(stride_) * h, kCanary, kCanaryBytes);
        rec_.size = 32;
        rec_.width = w;
        rec_.height = h;
        rec_.bitCount = 32;
        rec_.stride = stride_;
        rec_.dataSize = stride_ * h;
        rec_.bits = data_.data();
    }
    // Copies own their pixels: the record points at the copy's own bytes.
    Frame(const Frame& o) : w_(o.w_), h_(o.h_), stride_(o.stride_), data_(o.data_), rec_(o.rec_) {
        rec_.bits = data_.data();
    }
    Frame& operator=(const Frame& o) {
        w_ = o.w_;
        h_ = o.h_;
        stride_ = o.stride_;
        data_ = o.data_;
        rec_ = o.rec_;
        rec_.bits = data_.data();
        return *this;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    int stride() const { return stride_; }
    AME_IMAGE* image() { return &rec_; }
    uint8_t* pixelPtr(int x, int y) {
        return data_.data() + static_cast<size_t>(y) * stride_ + x * 4;
    }
    Px at(int x, int y) const {
        const uint8_t* p = data_.data() + static_cast<size_t>(y) * stride_ + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y, Px v) {
        uint8_t* p = pixelPtr(x, y);
        p[0] = v.b;
        p[1] = v.g;
        p[2] = v.r;
        p[3] = v.a;
    }
    // Fills every pixel with a deterministic pattern of all byte values.
    void fillPattern(uint32_t seed = 1) {
        uint32_t s = seed * 2654435761u + 12345u;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                for (int c = 0; c < 4; ++c) {
                    s = s * 1664525u + 1013904223u;
                    pixelPtr(x, y)[c] = static_cast<uint8_t>(s >> 24);
                }
    }
    void fill(Px v) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) set(x, y, v);
    }
    // Row padding still as written and the canary intact.
    bool outsideIntact() const {
        for (int y = 0; y < h_; ++y)
            for (int i = w_ * 4; i < stride_; ++i)
                if (data_[static_cast<size_t>(y) * stride_ + i] != kPad) return false;
        for (int i = 0; i < kCanaryBytes; ++i)
            if (data_[static_cast<size_t>(stride_) * h_ + i] != kCanary) return false;
        return true;
    }
    const std::vector<uint8_t>& bytes() const { return data_; }

private:
    int w_, h_, stride_;
    std::vector<uint8_t> data_;
    AME_IMAGE rec_{};
};

// An engine instance released at scope end.
class Instance {
public:
    explicit Instance(int id) { status_ = CreateAmEffect(reinterpret_cast<void**>(&inst_), id); }
    ~Instance() {
        if (inst_ != nullptr) ReleaseAmEffect(inst_);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    AME_INST* get() const { return inst_; }
    AME_INST* operator->() const { return inst_; }
    int status() const { return status_; }

private:
    AME_INST* inst_ = nullptr;
    int status_ = 0;
};

}  // namespace enginetest

#endif
