// pitch.cpp: prints the strongest frequency at the start of a sound, for the sound test
//   coil-e2e-pitch sample DATAFILE INDEX SECONDS [LOW HIGH]   a sample in an Allegro datafile
//   coil-e2e-pitch raw FILE RATE SECONDS [LOW HIGH]           mono signed 16-bit samples, as sox writes them
// Both skip the silence before the sound starts, then look at SECONDS of it, between LOW
// and HIGH Hz (40 to 2000 by default).
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static int usage()
{
    fprintf(stderr, "usage: coil-e2e-pitch sample DATAFILE INDEX SECONDS [LOW HIGH]\n"
                    "       coil-e2e-pitch raw FILE RATE SECONDS [LOW HIGH]\n");
    return 2;
}

// Scans the band in 1 Hz steps over a Hann-windowed stretch; the peak bin wins.
static double strongest_frequency(const std::vector<double> &all, double rate, double seconds, int low, int high)
{
    size_t start = 0;
    while (start < all.size() && fabs(all[start]) < 0.01)
        start++;
    size_t n = (size_t)(seconds * rate);
    if (start + n > all.size())
        return -1.0;
    std::vector<double> x(n);
    for (size_t i = 0; i < n; i++)
        x[i] = all[start + i] * (0.5 - 0.5 * cos(2.0 * M_PI * i / (n - 1)));
    double best = 0.0, best_power = -1.0;
    for (int f = low; f <= high; f++) {
        double step = 2.0 * M_PI * f / rate, re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; i++) {
            re += x[i] * cos(step * i);
            im -= x[i] * sin(step * i);
        }
        double power = re * re + im * im;
        if (power > best_power) {
            best_power = power;
            best = f;
        }
    }
    return best;
}

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 7)
        return usage();
    double seconds = atof(argv[4]);
    int low = argc == 7 ? atoi(argv[5]) : 40, high = argc == 7 ? atoi(argv[6]) : 2000;
    std::vector<double> data;
    double rate;
    if (strcmp(argv[1], "sample") == 0) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            return 1;
        DATAFILE *file = load_datafile(argv[2]);
        int index = atoi(argv[3]);
        int count = 0;
        while (file && file[count].type != DAT_END)
            count++;
        if (index < 0 || index >= count || file[index].type != DAT_SAMPLE) {
            fprintf(stderr, "coil-e2e-pitch: no sample %d in %s\n", index, argv[2]);
            return 1;
        }
        const SAMPLE *s = (const SAMPLE *)file[index].dat;
        rate = s->freq;
        // Allegro keeps samples unsigned; a stereo sample is mixed down.
        int channels = s->stereo ? 2 : 1;
        for (unsigned long i = 0; i < s->len; i++) {
            double v = 0.0;
            for (int c = 0; c < channels; c++)
                v += s->bits == 16 ? (((const unsigned short *)s->data)[i * channels + c] - 32768) / 32768.0
                                   : (((const unsigned char *)s->data)[i * channels + c] - 128) / 128.0;
            data.push_back(v / channels);
        }
        unload_datafile(file);
    } else if (strcmp(argv[1], "raw") == 0) {
        FILE *in = fopen(argv[2], "rb");
        if (!in) {
            perror(argv[2]);
            return 1;
        }
        rate = atof(argv[3]);
        short v;
        while (fread(&v, sizeof v, 1, in) == 1)
            data.push_back(v / 32768.0);
        fclose(in);
    } else {
        return usage();
    }
    double f = strongest_frequency(data, rate, seconds, low, high);
    if (f < 0) {
        fprintf(stderr, "coil-e2e-pitch: less than %g s of sound\n", seconds);
        return 1;
    }
    printf("%.0f\n", f);
    return 0;
}
