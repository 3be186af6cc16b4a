#include "shell/color/hct.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace corvanel::color {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

Vec3 mul(const Mat3& m, const Vec3& v) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

Mat3 mul(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return out;
}

Mat3 inverse(const Mat3& m) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det, (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
             {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det, (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
             {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det, (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}}};
}

// sRGB (D65) linear RGB -> XYZ, and its inverse, as Material colour tools use them.
constexpr Mat3 kXyzFromLinear{{{0.41233895, 0.35762064, 0.18051042},
                               {0.2126, 0.7152, 0.0722},
                               {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kLinearFromXyz{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                               {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                               {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// CAM16's chromatic adaptation (CAT16): XYZ -> cone-like responses, and back.
constexpr Mat3 kCat16{{{0.401288, 0.650173, -0.051461},
                       {-0.250268, 1.204414, 0.045854},
                       {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCat16Inverse{{{1.8620678, -1.0112547, 0.14918678},
                              {0.38752654, 0.62144744, -0.00897398},
                              {-0.01584150, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhiteD65{95.047, 100.0, 108.883};

double signum(double x) { return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0; }

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double sanitizeRadians(double angle) { return std::fmod(angle + 8 * kPi, 2 * kPi); }

// sRGB transfer function, on 0..255 codes and 0..100 linear values.
double linearized(int code) {
    const double v = code / 255.0;
    return 100.0 * (v <= 0.040449936 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

// 0..100 linear -> unrounded 0..255 code value.
double delinearizedExact(double linear) {
    const double v = linear / 100.0;
    return 255.0 * (v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055);
}

int delinearized(double linear) {
    // Round half up, then clamp: the sRGB code nearest to the linear value.
    return std::clamp(static_cast<int>(std::floor(delinearizedExact(linear) + 0.5)), 0, 255);
}

Argb argbFromLinear(const Vec3& lin) {
    return 0xFF000000u | static_cast<Argb>(delinearized(lin[0])) << 16 |
           static_cast<Argb>(delinearized(lin[1])) << 8 | static_cast<Argb>(delinearized(lin[2]));
}

Vec3 linearFromArgb(Argb argb) {
    return {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF), linearized(argb & 0xFF)};
}

constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

double labF(double t) { return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0; }

double labInverseF(double ft) {
    const double cube = ft * ft * ft;
    return cube > kLabEpsilon ? cube : (116.0 * ft - 16.0) / kLabKappa;
}

// CAM16 viewing-condition constants, derived once from the default conditions.
struct Viewing {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;
    // Linear RGB <-> the adapted cone responses scaled by fl / 100 (the argument of the CAM16
    // post-adaptation compression), used by the HCT solver.
    Mat3 scaledFromLinear, linearFromScaled;
};

const Viewing& viewing() {
    static const Viewing v = [] {
        Viewing out{};
        const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 rgbW = mul(kCat16, kWhiteD65);
        const double f = 0.8 + surround / 10.0;
        out.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        const double d =
            std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        out.nc = f;
        for (int i = 0; i < 3; ++i) out.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4f = 1.0 - k4;
        out.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
        out.flRoot = std::pow(out.fl, 0.25);
        out.n = yFromLstar(backgroundLstar) / kWhiteD65[1];
        out.z = 1.48 + std::sqrt(out.n);
        out.nbb = 0.725 / std::pow(out.n, 0.2);
        out.ncb = out.nbb;
        Vec3 adaptedWhite{};
        for (int i = 0; i < 3; ++i) {
            const double p = std::pow(out.fl * out.rgbD[i] * rgbW[i] / 100.0, 0.42);
            adaptedWhite[i] = 400.0 * p / (p + 27.13);
        }
        out.aw = (2.0 * adaptedWhite[0] + adaptedWhite[1] + 0.05 * adaptedWhite[2]) * out.nbb;
        Mat3 scale{};
        for (int i = 0; i < 3; ++i) scale[i][i] = out.rgbD[i] * out.fl / 100.0;
        out.scaledFromLinear = mul(scale, mul(kCat16, kXyzFromLinear));
        out.linearFromScaled = inverse(out.scaledFromLinear);
        return out;
    }();
    return v;
}

// CAM16 post-adaptation compression of a scaled cone response, and its inverse.
double compress(double scaled) {
    const double p = std::pow(std::abs(scaled), 0.42);
    return signum(scaled) * 400.0 * p / (p + 27.13);
}

double expand(double adapted) {
    const double a = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * a / (400.0 - a));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// The CAM16 colour of (j, chroma, hue) as scaled cone responses (see Viewing).
Vec3 scaledFromJch(double j, double chroma, double hueRadians) {
    const Viewing& v = viewing();
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, v.n), 0.73), 1.0 / 0.9);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double ac = v.aw * std::pow(j / 100.0, 1.0 / v.c / v.z);
    const double p1 = eHue * (50000.0 / 13.0) * v.nc * v.ncb;
    const double p2 = ac / v.nbb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    return {expand(rA), expand(gA), expand(bA)};
}

double luminance(const Vec3& lin) { return kXyzFromLinear[1][0] * lin[0] + kXyzFromLinear[1][1] * lin[1] + kXyzFromLinear[1][2] * lin[2]; }

// CAM16 hue angle (radians, unnormalised) of a linear RGB colour.
double hueOfLinear(const Vec3& lin) {
    const Vec3 s = mul(viewing().scaledFromLinear, lin);
    const double r = compress(s[0]), g = compress(s[1]), b = compress(s[2]);
    return std::atan2((r + g - 2.0 * b) / 9.0, (11.0 * r - 12.0 * g + b) / 11.0);
}

// True when, going round the circle counter-clockwise from a, b comes before c.
bool inCyclicOrder(double a, double b, double c) { return sanitizeRadians(b - a) < sanitizeRadians(c - a); }

// First attempt of the solver: Newton's method on J at fixed hue and chroma, aiming at the
// luminance of the requested tone. Gives 0 when the colour leaves the gamut on the way.
Argb solveByLightness(double hueRadians, double chroma, double y) {
    const Viewing& v = viewing();
    double j = std::sqrt(y) * 11.0;  // a good first guess for J from Y
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        const Vec3 lin = mul(v.linearFromScaled, scaledFromJch(j, chroma, hueRadians));
        if (lin[0] < 0 || lin[1] < 0 || lin[2] < 0) return 0;
        const double fnj = luminance(lin);
        if (fnj <= 0) return 0;
        if (round == kRounds - 1 || std::abs(fnj - y) < 0.002) {
            if (lin[0] > 100.01 || lin[1] > 100.01 || lin[2] > 100.01) return 0;
            return argbFromLinear(lin);
        }
        // Y grows roughly with J squared, hence the halved step.
        j -= (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

// The n-th (0..11) intersection of the plane of luminance y with an edge of the linear RGB cube,
// or nothing when that edge does not reach it.
bool cubeEdgePoint(double y, int n, Vec3& out) {
    const double a = n % 4 <= 1 ? 0.0 : 100.0;
    const double b = n % 2 == 0 ? 0.0 : 100.0;
    const Vec3 k{kXyzFromLinear[1][0], kXyzFromLinear[1][1], kXyzFromLinear[1][2]};
    // The free channel is red for n 0-3, green for 4-7, blue for 8-11.
    const int free = n / 4;
    const int first = free == 0 ? 1 : free == 1 ? 2 : 0;
    const int second = free == 0 ? 2 : free == 1 ? 0 : 1;
    out[first] = a;
    out[second] = b;
    out[free] = (y - a * k[first] - b * k[second]) / k[free];
    return out[free] >= 0.0 && out[free] <= 100.0;
}

// Linear values at the midpoints between adjacent 8-bit sRGB codes: where the rounded code changes.
const std::array<double, 255>& criticalPlanes() {
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> out{};
        for (int i = 0; i < 255; ++i) {
            const double v = (i + 0.5) / 255.0;
            out[i] = 100.0 * (v <= 0.040449936 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return out;
    }();
    return planes;
}

// Second attempt: the requested chroma is out of gamut, so find where the hue line meets the gamut
// boundary in the plane of the requested luminance. The cross-section is a convex polygon whose
// corners lie on cube edges; pick the side whose ends straddle the hue, then bisect along it, one
// channel at a time, over the planes where that channel's 8-bit code changes.
Argb solveOnBoundary(double y, double targetHue) {
    Vec3 left{}, right{};
    double leftHue = 0, rightHue = 0;
    bool found = false, cut = false;
    for (int n = 0; n < 12; ++n) {
        Vec3 corner{};
        if (!cubeEdgePoint(y, n, corner)) continue;
        const double hue = hueOfLinear(corner);
        if (!found) {
            left = right = corner;
            leftHue = rightHue = hue;
            found = true;
            continue;
        }
        if (!cut || inCyclicOrder(leftHue, hue, rightHue)) {
            cut = true;
            if (inCyclicOrder(leftHue, targetHue, hue)) {
                right = corner;
                rightHue = hue;
            } else {
                left = corner;
                leftHue = hue;
            }
        }
    }

    const auto& planes = criticalPlanes();
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) continue;
        const double l = delinearizedExact(left[axis]);
        const double r = delinearizedExact(right[axis]);
        int lPlane, rPlane;
        if (left[axis] < right[axis]) {
            lPlane = static_cast<int>(std::floor(l - 0.5));
            rPlane = static_cast<int>(std::ceil(r - 0.5));
        } else {
            lPlane = static_cast<int>(std::ceil(l - 0.5));
            rPlane = static_cast<int>(std::floor(r - 0.5));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const double t = (planes[mPlane] - left[axis]) / (right[axis] - left[axis]);
            Vec3 mid{};
            for (int c = 0; c < 3; ++c) mid[c] = left[c] + (right[c] - left[c]) * t;
            const double midHue = hueOfLinear(mid);
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return argbFromLinear({(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2});
}

} // namespace

double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }

double yFromLstar(double lstar) { return 100.0 * labInverseF((lstar + 16.0) / 116.0); }

double lstarFromArgb(Argb argb) { return lstarFromY(luminance(linearFromArgb(argb))); }

Argb argbFromLstar(double lstar) {
    const Argb code = static_cast<Argb>(delinearized(yFromLstar(lstar)));
    return 0xFF000000u | code << 16 | code << 8 | code;
}

Cam16 cam16FromArgb(Argb argb) {
    const Viewing& v = viewing();
    const Vec3 s = mul(v.scaledFromLinear, linearFromArgb(argb));
    const double rA = compress(s[0]), gA = compress(s[1]), bA = compress(s[2]);
    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * v.nbb;
    const double j = 100.0 * std::pow(ac / v.aw, v.c * v.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * v.nc * v.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, v.n), 0.73) * std::pow(t, 0.9);
    return {hue, alpha * std::sqrt(j / 100.0), j};
}

Argb argbFromCam16(double j, double chroma, double hue) {
    return argbFromLinear(mul(viewing().linearFromScaled, scaledFromJch(j, chroma, sanitizeDegrees(hue) * kPi / 180.0)));
}

Hct hctFromArgb(Argb argb) {
    const Cam16 cam = cam16FromArgb(argb);
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

Argb argbFromHct(double hue, double chroma, double tone) {
    // Greys, black and white: chroma cannot matter.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) * kPi / 180.0;
    const double y = yFromLstar(tone);
    if (const Argb exact = solveByLightness(hueRadians, chroma, y); exact != 0) return exact;
    return solveOnBoundary(y, hueRadians);
}

} // namespace corvanel::color
