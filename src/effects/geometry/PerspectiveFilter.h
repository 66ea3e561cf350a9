// CPerspectiveFilter (effect 48, "Perspective"): pushes every source pixel to its place on a
// four-point bilinear patch over a copy of the source; places no source pixel reaches keep
// the copied source.
#ifndef MORVANE_EFFECTS_GEOMETRY_PERSPECTIVEFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_PERSPECTIVEFILTER_H

#include <memory>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

// A point of the patch, in fractions of the frame.
struct _tagEffectParamPoint {
    double x;
    double y;
};

// Vector helpers; each writes its result to its first argument.
void sub_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
              const _tagEffectParamPoint* b);  // a - b
void add_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
              const _tagEffectParamPoint* b);                                       // a + b
void mul_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a, double s);  // s a
// The point (u, v) = *uv of the patch: A + (B - A) v with A = c + u a and B = d + u b, where
// a and b are the edge vectors leaving the corners c and d.
void get_pixel_position(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
                        const _tagEffectParamPoint* b, const _tagEffectParamPoint* c,
                        const _tagEffectParamPoint* d, const _tagEffectParamPoint* uv);

class CPerspectiveFilter final : public Effect<CPerspectiveFilter> {
public:
    CPerspectiveFilter(int width, int height);
    ~CPerspectiveFilter() override;

    static const ParamTable<CPerspectiveFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Creates the point block with its presets when it is missing; frees it. The
    // constructor and destructor do the same.
    void Init();
    void Uninit();

    // The point block (null after Uninit): BottomLeftX, BottomLeftY, BottomRightX,
    // BottomRightY, CenterX, CenterY, TopX, TopY, as fractions.
    const double* points() const { return m_points.get(); }

private:
    // Without its points the effect describes nothing; its next frame makes them again.
    bool hasState() const override { return m_points != nullptr; }
    bool makeState() override;
    // The row of point value i.
    template <int i>
    static Param<CPerspectiveFilter> pointRow(const wchar_t* name, double preset);

    std::unique_ptr<double[]> m_points;
    // Per column A.x, A.y, (B - A).x, (B - A).y (four runs of width values), rebuilt each
    // frame, and the rounded places (X run, Y run) of one source row.
    ZeroedArray<double> m_columns;
    ZeroedArray<int> m_targets;
};

}  // namespace morvane

#endif
