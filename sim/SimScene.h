// Synthetic scenes for the simulated camera: what lies under the head, as
// transmittance (light from below) and reflectance (light from above) per
// colour channel. Deterministic: the same parameters give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class SimSceneKind {
    Halftone,          // film or plate: a round-dot screen of known area, period and angle
    Paper,             // unprinted paper with a faint fibre texture
    CalibrationTarget, // the transmission calibration target: four dot-area patches at 50 L/cm
    CmykPrint,         // four process inks on paper, screens at 15, 75, 0 and 45 degrees
    Lines,             // opaque parallel lines: width = dotArea x period
    Holes,             // an opaque plate with a grid of round holes (micro-perforation)
    Dots3D,            // relief dots seen from above under oblique light
    DotSide,           // the side view of one relief dot: a bright flank profile on dark
    QrLabel,           // a printed QR code label: black modules on white paper, centred
    OffsetPrint,       // one process ink on paper: a mottled solid, a tint or lines (SimScene_Offset.h)
    Target3D,          // the 3-D scale target: bright dots 0.2 mm apart on a dark ground
};

struct SimSceneParams {
    SimSceneKind kind = SimSceneKind::Halftone;
    double dotArea = 0.5;     // covered fraction 0..1 of a halftone
    double period = 96;       // screen period in pixels (about 150 L/inch at 14500 ppi)
    double angleDeg = 45;     // screen angle
    bool opaqueDots = true;   // dots block light (film negative); false: the background does
    // The material of a halftone, its lines and its holes: transmittance and
    // reflectance (0..1) of its clear and of its opaque parts. A film by
    // default; a plate is denser or darker, as its plate type's exposure expects.
    double clearT = 0.92, opaqueT = 0.01, clearR = 0.80, opaqueR = 0.08;
    // How much light the whole sample lets through and sends back, as a
    // share of what the rendered scene holds: a dense or dark material
    // (a dark plate, a black photopolymer) keeps its pattern but passes less
    // light, at full precision.
    double transmitScale = 1, reflectScale = 1;
    // Relief dots of a halftone whose clear dots are their tops (opaqueDots
    // false, up to half cover): the tops' rounded shoulder, this many pixels
    // wide, sends the ring's light past the lens and reads as the floor. The
    // dot area stays the printing top's.
    double shoulderPx = 0;
    double cmyk[4] = {0.4, 0.3, 0.2, 0.1}; // ink coverages of a CMYK print
    // The CMYK print's ink films vary in strength by up to this fraction, in
    // the offset solid's blotches (the print's mottle; 0: even).
    double cmykMottle = 0;
    uint32_t seed = 1;        // texture seed
    // Text of the QR label (UTF-8): a 14-character job ID and a 3-character
    // material reference ID, as the QR-code editor prints them.
    std::string qrText = "KAVR3PRO000001017";
    // ---- offset print ----
    // The ink (0 cyan, 1 magenta, 2 yellow, 3 black) and the patch (0 solid,
    // 1 tint of dotArea, period and angleDeg, 2 lines lineWidth pixels wide,
    // period apart at angleDeg). The solid's ink film varies by up to
    // mottle (fraction of its strength) in blotches about 40 pixels across,
    // and by streakAmplitude along a wave streakPeriod pixels long at
    // streakAngleDeg.
    struct OffsetPatch {
        int ink = 0;
        int patch = 0;
        double lineWidth = 24;
        double mottle = 0;
        double streakAmplitude = 0, streakPeriod = 64, streakAngleDeg = 0;
        bool operator==(const OffsetPatch &o) const = default;
    } offset;
    // Where the sample lies under the head: moved by shiftX, shiftY pixels
    // (right and down) and turned by turnDeg degrees (clockwise on the
    // picture) about the picture's centre. Moves every scene drawn from a
    // pattern (halftones, lines, holes, 3-D dots); a QR label, a dot's side
    // view and the offset and calibration targets lie where they are.
    double shiftX = 0, shiftY = 0, turnDeg = 0;
    // Black squares laid on top of the sample (landmarks a test finds again
    // in the pictures): size x size pixels with the top-left corner at x, y
    // of the picture as a camera sees it neither mirrored nor flipped. They
    // stay where they are under every flap position and placement.
    struct Mark {
        int x = 0, y = 0, size = 0;
        bool operator==(const Mark &o) const = default;
    };
    std::vector<Mark> marks;

    bool operator==(const SimSceneParams &o) const = default;
    static SimSceneKind KindOf(int i) { return SimSceneKind(i < 0 || i > int(SimSceneKind::Target3D) ? 0 : i); }
};

// One pixel's response: transmittance and reflectance per channel (blue,
// green, red), 0..255 standing for 0..1.
struct SimScenePixel {
    uint8_t t[3];
    uint8_t r[3];
};

// Renders the scene at width x height, row 0 at the top.
std::vector<SimScenePixel> RenderSimScene(const SimSceneParams &params, int width, int height);

// ---- calibration targets (SimScene_Calib.cpp) ----
// The transmission calibration target and the 3-D target at width x height.
std::vector<SimScenePixel> RenderCalibScene(const SimSceneParams &params, int width, int height);

// Fraction of a halftone cell covered by the dot at cell-relative position
// (u, v in cells), with edges anti-aliased over `pixelInCells`.
double HalftoneCoverage(double u, double v, double dotArea, double pixelInCells);
