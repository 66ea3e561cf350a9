// Cluster (id 22): every pixel takes the colour of the nearest of a set of random centres,
// in a distance that mixes position and colour. Each frame draws 40 new centres (position
// and colour, colour bytes 0..254); the first ceil(Num) of them (at least one, at most 40)
// compete, and the smallest distance wins with ties going to the earlier centre.
// Parameters: 0 "Num" (centres, 0..40; default 20), 1 "Dist" (weight of position against
// colour in percent; default 10). Both report the value last applied.
// The frame loop takes the library's vector path (framework/vector_path.h): one pixel at a
// time, or four (SSE2) or eight (AVX2) at a time; all give the same bytes.
#ifndef MORVANE_EFFECTS_NOISE_CLUSTER_H
#define MORVANE_EFFECTS_NOISE_CLUSTER_H

#include <memory>

#include "framework/effect.h"

namespace morvane {

class CCluster final : public Effect<CCluster> {
public:
    static constexpr int kCentres = 40;

    struct Centre {
        int x, y;
        unsigned char colour[3];  // for bytes 0, 1, 2
    };

    CCluster(int width, int height);
    ~CCluster() override;
    CCluster(const CCluster&) = delete;
    CCluster& operator=(const CCluster&) = delete;

    static const ParamTable<CCluster>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // The combined distance of a pixel (colour bytes p0..p2 at px, py) to a centre (c0..c2
    // at cx, cy) on a frame of diagonal diag: sqrt(dist x s^2 + (1 - dist) x c^2) with s
    // the spatial distance over the diagonal and c the colour distance over its maximum
    // sqrt(3) x 255, all in single precision.
    static float FindDist(int p0, int p1, int p2, int px, int py, int c0, int c1, int c2, int cx,
                          int cy, float diag, float dist);

    // Number of centres that compete for a given Num: ceil(Num) within 1..40.
    static int centreCount(double num);

    double num() const { return m_dNum; }
    double dist() const { return m_dDist; }

    // Working memory of the vector frame loops, kept from frame to frame.
    struct Scratch;

private:
    double m_dNum = 20.0;
    double m_dDist = 0.1;  // host value / 100
    std::unique_ptr<Scratch> m_scratch;
};

}  // namespace morvane

#endif
