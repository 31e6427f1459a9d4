// icon_maker.cpp: draws Coil's application icon, a coiled snake eyeing an apple, as a PNG of any size
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Paints the icon as a function of position in a unit square whose y runs downward. main builds
// one Spiral, calls paint nine times a pixel and hands the averaged RGBA bytes to a PNG or a text
// writer. paint stacks its shapes from back to front, turning each signed distance into edge
// coverage, and asks the spiral which part of the body lies closest. Shape sizes are fractions of
// the icon's side, so only the edge smoothing and the outlines depend on the resolution.
struct Colour {
    double r, g, b, a;
};

Colour mix(Colour p, Colour q, double t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Colour rgb(int hex, double alpha = 1.0)
{
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, alpha};
}

// Paints a colour over another (straight alpha) with the given coverage.
Colour over(Colour below, Colour above, double coverage)
{
    double a = above.a * std::clamp(coverage, 0.0, 1.0);
    double out = a + below.a * (1 - a);
    // Nothing painted on nothing: without this the channel division would be 0 / 0.
    if (out <= 0)
        return {0, 0, 0, 0};
    // Dividing by the resulting alpha keeps the colour undiluted: red at half coverage over an
    // empty pixel gives full red at alpha 0.5, not dark red.
    auto channel = [&](double top, double bottom) { return (top * a + bottom * below.a * (1 - a)) / out; };
    return {channel(above.r, below.r), channel(above.g, below.g), channel(above.b, below.b), out};
}

struct Point {
    double x, y;
};

double length(Point p) { return std::hypot(p.x, p.y); }

// Signed distance to the rim, negative inside and positive outside, which is the form cover in
// paint expects.
double circle(Point p, Point centre, double radius)
{
    return length({p.x - centre.x, p.y - centre.y}) - radius;
}

// Signed distance to a square centred on (0.5, 0.5), folded by symmetry into one quadrant. With
// inset 0.04 and radius 0.19 the corner centres sit 0.27 from the middle on each axis, so the
// centre gives -0.27 - 0.19 = -0.46, its distance to a side.
double rounded_square(Point p, double inset, double radius)
{
    double qx = std::fabs(p.x - 0.5) - (0.5 - inset - radius);
    double qy = std::fabs(p.y - 0.5) - (0.5 - inset - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// The body follows an Archimedean spiral from the tail at its centre out to the head.
struct Spiral {
    Point centre{0.53, 0.57};
    double start = 1.2, end = 2 * M_PI * 2.25;
    // Successive turns lie 0.15 apart and width reaches at most 0.11, which keeps neighbouring
    // coils from touching; a fatter body needs a larger step.
    double inner = 0.035, step = 0.15 / (2 * M_PI);
    std::vector<Point> points;
    std::vector<double> along;  // arc length from the tail, 0 to 1

    Spiral()
    {
        const int count = 300;
        double total = 0;
        for (int i = 0; i <= count; i++) {
            double t = start + (end - start) * i / count;
            double r = inner + step * t;
            // Subtracting the sine makes angles run anticlockwise although y grows downward;
            // nearest flips y the same way, and the two must agree.
            Point p{centre.x + r * std::cos(t), centre.y - r * std::sin(t)};
            if (i > 0)
                total += length({p.x - points.back().x, p.y - points.back().y});
            points.push_back(p);
            along.push_back(total);
        }
        for (double &s : along)
            s /= total;
    }

    double width(double s) const { return 0.035 + 0.075 * std::sqrt(s); }

    // Distance from the centre line and how far along the body the nearest point lies; only
    // the stretches of each turn that lie at the point's own angle can be nearest.
    void nearest(Point p, double *distance, double *s) const
    {
        *distance = 1e9;
        *s = 0;
        // Twelve samples span about 0.52 radians to either side, which allows for the nearest
        // point not lying at exactly the same angle.
        const int count = (int)points.size() - 1, window = 12;
        double angle = std::atan2(centre.y - p.y, p.x - centre.x);
        // Starts at least a full turn before the spiral does and advances one turn at a time, so
        // each coil crossing this angle is tried; turns too far off either end are dropped below.
        for (double t = angle - 2 * M_PI * std::ceil((angle - start) / (2 * M_PI) + 1); t < end + 2 * M_PI; t += 2 * M_PI) {
            int middle = (int)std::lround((t - start) / (end - start) * count);
            if (middle < -window || middle > count + window)
                continue;
            for (int i = std::max(1, middle - window); i <= std::min(count, middle + window); i++)
                check_segment(p, i, distance, s);
        }
    }

    void check_segment(Point p, int i, double *distance, double *s) const
    {
        Point a = points[i - 1], b = points[i];
        double dx = b.x - a.x, dy = b.y - a.y;
        // Projects the point onto the segment; the clamp makes a point beyond either end measure
        // to that end.
        double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        double d = length({p.x - a.x - t * dx, p.y - a.y - t * dy});
        if (d < *distance) {
            *distance = d;
            *s = along[i - 1] + (along[i] - along[i - 1]) * t;
        }
    }
};

// Later calls to over hide earlier ones, so the head has to follow the body it joins and the eyes
// have to follow the head.
Colour paint(Point p, const Spiral &body, double pixel)
{
    // Turns a signed distance into coverage, one pixel wide at the edge.
    auto cover = [pixel](double sdf) { return std::clamp(0.5 - sdf / pixel, 0.0, 1.0); };
    Colour out{0, 0, 0, 0};

    double tile = rounded_square(p, 0.04, 0.19);
    Colour board = mix(rgb(0x2b3760), rgb(0x121830), std::clamp(p.y, 0.0, 1.0));
    // A faint checker echoes the game's board.
    if ((int(p.x * 8) + int(p.y * 8)) % 2)
        board = mix(board, rgb(0x3a4878), 0.25);
    out = over(out, rgb(0x55689e), cover(tile));
    // Adding to a signed distance shrinks the shape, so a rim 0.018 wide of the lighter blue stays
    // visible around the board.
    out = over(out, board, cover(tile + 0.018));

    Point head = body.points.back();
    // Index 289 of 0 to 300: the chord over the last eleven segments gives the heading, about
    // (-0.96, -0.30), left and slightly up.
    Point before = body.points[body.points.size() - 12];
    double hx = head.x - before.x, hy = head.y - before.y, hl = std::hypot(hx, hy);
    hx /= hl;
    hy /= hl;

    // The 0.06 cancels almost all of the heading's rise of 0.062, which leaves the apple level
    // with the head near y = 0.195.
    Point apple{head.x + hx * 0.21, head.y + hy * 0.21 + 0.06};
    out = over(out, rgb(0x7a1010), cover(circle(p, apple, 0.075)));
    Colour flesh = mix(rgb(0xff6a5a), rgb(0xd41e1e), std::clamp(length({p.x - apple.x + 0.025, p.y - apple.y + 0.03}) / 0.08, 0.0, 1.0));
    out = over(out, flesh, cover(circle(p, apple, 0.062)));
    out = over(out, rgb(0x5a3a12), cover(std::fabs(p.x - apple.x - 0.004) - 0.008 + std::max(0.0, std::fabs(p.y - (apple.y - 0.085)) - 0.022)));
    Point leaf{apple.x + 0.038, apple.y - 0.085};
    // The larger of two signed distances is the overlap of the shapes, here a pointed lens.
    double leaf_sdf = std::max(circle(p, {leaf.x - 0.012, leaf.y + 0.012}, 0.03), circle(p, {leaf.x + 0.012, leaf.y - 0.012}, 0.03));
    out = over(out, rgb(0x3fae3a), cover(leaf_sdf));

    double d, s;
    body.nearest(p, &d, &s);
    double half = body.width(s) / 2;
    double edge = d - half;
    // Skip the pattern where the head covers the neck.
    if (edge < pixel) {
        out = over(out, rgb(0x1c4f1a), cover(edge));
        // One on the centre line and zero at the side, falling off as a parabola, so the flat
        // stripe is shaded like a round tube.
        double round = 1 - (d / half) * (d / half);
        Colour skin = mix(rgb(0x2f8a2a), rgb(0x8fe36a), std::clamp(round, 0.0, 1.0) * 0.85);
        // Diamond scales: a darker band every so often along the body.
        double band = std::fabs(std::sin(s * 70.0 + (d / half) * 1.2));
        skin = mix(skin, rgb(0x236e22), band > 0.8 ? 0.55 : 0.0);
        // The dark outline is 0.008 wide but at least 0.9 of a pixel, so it survives in small
        // icons: at size 64 it is 0.014, and from size 113 up the fixed width wins.
        out = over(out, skin, cover(edge + std::max(pixel * 0.9, 0.008)));
    }

    Point face{head.x + hx * 0.03, head.y + hy * 0.03};
    double head_r = 0.082;
    out = over(out, rgb(0x1c4f1a), cover(circle(p, face, head_r)));
    Colour skin = mix(rgb(0x8fe36a), rgb(0x2f8a2a), std::clamp(length({p.x - face.x + 0.02, p.y - face.y + 0.03}) / head_r, 0.0, 1.0));
    out = over(out, skin, cover(circle(p, face, head_r - std::max(pixel * 0.9, 0.008))));

    // Eyes sit to either side of the heading, looking at the apple.
    double nx = -hy, ny = hx;
    for (int side = -1; side <= 1; side += 2) {
        Point eye{face.x + hx * 0.02 + nx * side * 0.042, face.y + hy * 0.02 + ny * side * 0.042};
        out = over(out, rgb(0x10141f), cover(circle(p, eye, 0.034)));
        out = over(out, rgb(0xffffff), cover(circle(p, eye, 0.027)));
        // The shift of 0.011 plus the pupil's radius of 0.015 stays just within the white's 0.027.
        Point pupil{eye.x + hx * 0.011, eye.y + hy * 0.011};
        out = over(out, rgb(0x10141f), cover(circle(p, pupil, 0.015)));
        out = over(out, rgb(0xffffff), cover(circle(p, {pupil.x - 0.005, pupil.y - 0.006}, 0.005)));
    }
    return out;
}

bool write_png(const char *path, int size, const std::vector<unsigned char> &rgba)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // also lands in this cleanup. The null test comes first because png_jmpbuf needs a valid png.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, rgba.data() + 4 * size * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
    // close.
    return fclose(file) == 0;
}

// The pixels as a C initialiser for the game's window icon (_NET_WM_ICON order): the
// width, the height, then one 0xAARRGGBB value a pixel, row by row.
bool write_initialiser(const char *path, int size, const std::vector<unsigned char> &rgba)
{
    FILE *file = fopen(path, "w");
    if (!file)
        return false;
    fprintf(file, "%d, %d,", size, size);
    for (int i = 0; i < size * size; i++) {
        const unsigned char *px = &rgba[4 * i];
        // Alpha moves from last to first: the bytes 2b 37 60 ff become 0xff2b3760.
        fprintf(file, "%s0x%02x%02x%02x%02x,", i % 8 ? " " : "\n", px[3], px[0], px[1], px[2]);
    }
    fprintf(file, "\n");
    return fclose(file) == 0;
}

bool ends_with(const char *text, const char *tail)
{
    size_t n = strlen(text), m = strlen(tail);
    // The length test must come first, or a short text would put the pointer before its start.
    return n >= m && strcmp(text + n - m, tail) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // A wrong argument count, like a size that is not a number, becomes 0 and falls into the usage
    // message, so argv[1] exists past that check.
    int size = argc == 3 ? atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        fprintf(stderr, "usage: coil-icon OUT.png|OUT.inc SIZE (16 to 1024)\n");
        return 2;
    }
    Spiral body;
    std::vector<unsigned char> rgba(4 * size * size);
    const int grid = 3;  // samples a side, over the one-pixel edge smoothing
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            Colour sum{0, 0, 0, 0};
            for (int j = 0; j < grid; j++)
                for (int i = 0; i < grid; i++) {
                    Point p{(x + (i + 0.5) / grid) / size, (y + (j + 0.5) / grid) / size};
                    Colour c = paint(p, body, 1.0 / size);
                    // Colours are summed weighted by alpha, so transparent samples add no black to
                    // the edge pixels.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            unsigned char *px = &rgba[4 * (size * y + x)];
            double a = sum.a / (grid * grid);
            // Undoes that weighting. With three of nine samples opaque, the colour is divided by 3
            // while alpha becomes 3 / 9, stored as 85.
            double un = sum.a > 0 ? 1 / sum.a : 0;
            px[0] = (unsigned char)std::lround(255 * std::clamp(sum.r * un, 0.0, 1.0));
            px[1] = (unsigned char)std::lround(255 * std::clamp(sum.g * un, 0.0, 1.0));
            px[2] = (unsigned char)std::lround(255 * std::clamp(sum.b * un, 0.0, 1.0));
            px[3] = (unsigned char)std::lround(255 * std::clamp(a, 0.0, 1.0));
        }
    }
    if (!(ends_with(argv[1], ".inc") ? write_initialiser(argv[1], size, rgba) : write_png(argv[1], size, rgba))) {
        fprintf(stderr, "coil-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
