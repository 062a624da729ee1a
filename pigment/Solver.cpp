#include "pigment/Solver.h"

#include <algorithm>
#include <cmath>

#include "pigment/Model.h"

namespace pigment {
namespace {

// Darkest reflectance the inverse is asked for; black itself would need infinite K/S.
constexpr double MinReflectance = 1e-6;

double Sq(double x) {
    return x * x;
}

// Solves the n x n system a x = rhs in place by Gaussian elimination with partial pivoting.
// Returns false when the system is singular.
template <int Max>
bool SolveLinear(double (&a)[Max][Max], double (&rhs)[Max], int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (std::fabs(a[pivot][col]) < 1e-14) return false;
        if (pivot != col) {
            for (int c = 0; c < n; ++c) std::swap(a[col][c], a[pivot][c]);
            std::swap(rhs[col], rhs[pivot]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < n; ++c) a[r][c] -= f * a[col][c];
            rhs[r] -= f * rhs[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double v = rhs[r];
        for (int c = r + 1; c < n; ++c) v -= a[r][c] * rhs[c];
        rhs[r] = v / a[r][r];
    }
    return true;
}

double Distance(const std::array<double, 3>& srgb, const ConcentrationsD& p) {
    const std::array<double, 3> lin = ComposeLinear(p);
    double d = 0;
    for (int b = 0; b < 3; ++b) d += Sq(LinearToSrgb(lin[b]) - srgb[b]);
    return std::sqrt(d);
}

// Inside the gamut the inverse has a closed form. With q the target's K/S in band b, a mixture
// matches when sum_i p_i (K_ib - q S_ib) = 0 in every band; with sum_i p_i = 1 that is four linear
// equations in five concentrations. Taking the black t as the free parameter, the other four are
// u - t v; of the matching mixtures with no negative entry we take the one with the least black, so
// black only comes in where red, yellow and blue cannot make the colour dark enough, as a painter
// would mix it. No such mixture means the colour is out of reach.
bool SolveExact(const std::array<double, 3>& srgb, ConcentrationsD& p) {
    double a[6][6] = {};
    double u[6] = {0, 0, 0, 1};
    double v[6] = {};
    constexpr int Others[4] = {RedIndex, YellowIndex, BlueIndex, WhiteIndex};
    for (int b = 0; b < 3; ++b) {
        const double r = std::clamp(SrgbToLinear(srgb[b]), MinReflectance, 1.0);
        const double q = Sq(1.0 - r) / (2.0 * r);
        for (int j = 0; j < 4; ++j)
            a[b][j] = Pigments[Others[j]].k[b] - q * Pigments[Others[j]].s[b];
        v[b] = Pigments[BlackIndex].k[b] - q * Pigments[BlackIndex].s[b];
    }
    for (int j = 0; j < 4; ++j) a[3][j] = 1.0;
    v[3] = 1.0;
    double a2[6][6];
    std::copy(&a[0][0], &a[0][0] + 36, &a2[0][0]);
    if (!SolveLinear(a, u, 4) || !SolveLinear(a2, v, 4)) return false;
    double lo = 0.0;
    double hi = 1.0;
    for (int j = 0; j < 4; ++j) {
        if (v[j] > 1e-15)
            hi = std::min(hi, u[j] / v[j]);
        else if (v[j] < -1e-15)
            lo = std::max(lo, u[j] / v[j]);
        else if (u[j] < -1e-12)
            return false;
    }
    if (!(lo <= hi + 1e-12)) return false;
    const double t = lo;
    double sum = 0;
    for (int j = 0; j < 4; ++j) {
        p[Others[j]] = std::max(u[j] - t * v[j], 0.0);
        sum += p[Others[j]];
    }
    p[BlackIndex] = t;
    sum += t;
    for (double& x : p) x /= sum;
    return true;
}

// Colours out of reach are pulled along a straight line towards this mid grey, which the pigments
// make exactly, until they enter the gamut. A fixed centre keeps neighbouring colours on
// neighbouring lines, so the table stays smooth out there (a nearest-mixture search jumps between
// distant mixtures wherever two are about as close; measured, it gave several times more seams).
constexpr double AnchorGrey = 0.55;

Solution SolveOutside(const std::array<double, 3>& srgb) {
    auto along = [&](double t) {
        std::array<double, 3> c;
        for (int b = 0; b < 3; ++b) c[b] = srgb[b] + t * (AnchorGrey - srgb[b]);
        return c;
    };
    Solution s;
    SolveExact(along(1.0), s.p);
    // Bisection for where the line enters the gamut; 2^-24 of the line is far below one step of
    // the 8-bit table.
    double lo = 0.0;
    double hi = 1.0;
    ConcentrationsD p{};
    for (int i = 0; i < 24; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (SolveExact(along(mid), p)) {
            hi = mid;
            s.p = p;
        } else {
            lo = mid;
        }
    }
    s.error = Distance(srgb, s.p);
    return s;
}

}  // namespace

Solution SolveConcentrations(const std::array<double, 3>& srgb) {
    Solution s;
    if (SolveExact(srgb, s.p)) {
        s.error = Distance(srgb, s.p);
        s.exact = true;
        return s;
    }
    return SolveOutside(srgb);
}

}  // namespace pigment
