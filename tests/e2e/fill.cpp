// fill.cpp: scales a picture to any size by each pixel's coverage, the reference for a filled screen
//   coil-e2e-fill WIDTH HEIGHT < in.ppm > out.ppm
// Reads and writes binary PPM (P6, 8 bits a channel). Each output pixel is the average of the
// input pixels under it, each weighed by the part of the output pixel it covers, in double
// precision and rounded to the nearest level: the game's integer arithmetic must agree with
// it to within one level.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// How much of output pixel d, of `to` pixels, covers input pixel i, of `from`.
static double coverage(int d, int to, int i, int from)
{
    double start = (double)d * from / to, end = (double)(d + 1) * from / to;
    double left = start > i ? start : i, right = end < i + 1 ? end : i + 1;
    return right > left ? (right - left) * to / from : 0.0;
}

int main(int argc, char **argv)
{
    int out_w = argc == 3 ? atoi(argv[1]) : 0, out_h = argc == 3 ? atoi(argv[2]) : 0;
    int in_w, in_h, max;
    if (out_w < 1 || out_h < 1) {
        fprintf(stderr, "usage: coil-e2e-fill WIDTH HEIGHT < in.ppm > out.ppm\n");
        return 2;
    }
    if (scanf("P6 %d %d %d", &in_w, &in_h, &max) != 3 || max != 255 || getchar() == EOF || in_w < 1 || in_h < 1) {
        fprintf(stderr, "coil-e2e-fill: the input is not an 8-bit binary PPM\n");
        return 1;
    }
    std::vector<unsigned char> in(3 * (size_t)in_w * in_h), out(3 * (size_t)out_w * out_h);
    if (fread(in.data(), 1, in.size(), stdin) != in.size()) {
        fprintf(stderr, "coil-e2e-fill: the input is cut short\n");
        return 1;
    }
    for (int y = 0; y < out_h; y++)
        for (int x = 0; x < out_w; x++) {
            double sum[3] = {0, 0, 0};
            // The input pixels that output pixel (x, y) covers.
            int row0 = (int)((long)y * in_h / out_h), row1 = (int)(((long)y + 1) * in_h - 1) / out_h;
            int col0 = (int)((long)x * in_w / out_w), col1 = (int)(((long)x + 1) * in_w - 1) / out_w;
            for (int i = row0; i <= row1; i++)
                for (int j = col0; j <= col1; j++) {
                    double weight = coverage(y, out_h, i, in_h) * coverage(x, out_w, j, in_w);
                    for (int c = 0; c < 3; c++)
                        sum[c] += weight * in[3 * ((size_t)i * in_w + j) + c];
                }
            for (int c = 0; c < 3; c++)
                out[3 * ((size_t)y * out_w + x) + c] = (unsigned char)lround(sum[c] < 255 ? sum[c] : 255);
        }
    printf("P6\n%d %d\n255\n", out_w, out_h);
    fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
