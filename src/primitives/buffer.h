// Working memory for the primitives: zero-filled, and a failed allocation is reported
// instead of thrown.
#ifndef MORVANE_PRIMITIVES_BUFFER_H
#define MORVANE_PRIMITIVES_BUFFER_H

#include <cstddef>
#include <memory>
#include <new>

namespace morvane {

template <class T>
class WorkBuffer {
public:
    // Replaces the contents with n zeroed elements; false (and empty) when memory is short.
    bool allocate(size_t n) {
        data_.reset(new (std::nothrow) T[n]());
        return data_ != nullptr;
    }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    std::unique_ptr<T[]> data_;
};

}  // namespace morvane

#endif
