// gaps.cpp: finds the silences and the full-scale samples in a recording, for the sound test and the benchmark
//   coil-e2e-gaps FILE CHANNELS RATE [SHORTEST_MS]
// FILE holds signed 16-bit little-endian samples, CHANNELS interleaved. The quiet before
// the first sound and after the last is not counted: the game starts and ends there.
// Prints one line: "longest_gap_ms L gaps N (SHORTEST_MS ms or longer) full_scale F peak P sound_s S".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A frame is silent when every channel is within this of zero: an underrun plays exact
// zeros, while the music's quietest passages still move by more than this.
static const int QUIET = 8;

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: coil-e2e-gaps FILE CHANNELS RATE [SHORTEST_MS]\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    int channels = atoi(argv[2]);
    double rate = atof(argv[3]);
    double shortest_ms = argc == 5 ? atof(argv[4]) : 10.0;
    if (channels < 1 || rate <= 0) {
        fprintf(stderr, "coil-e2e-gaps: bad channel count or rate\n");
        return 2;
    }
    std::vector<bool> quiet;
    long full_scale = 0;
    int peak = 0;
    std::vector<int16_t> frame(channels);
    while (fread(frame.data(), sizeof(int16_t), channels, in) == (size_t)channels) {
        bool silent = true;
        for (int16_t v : frame) {
            int magnitude = v < 0 ? -v : v;
            if (magnitude > QUIET)
                silent = false;
            if (v == INT16_MAX || v == INT16_MIN)
                full_scale++;
            if (magnitude > peak)
                peak = magnitude;
        }
        quiet.push_back(silent);
    }
    fclose(in);

    size_t first = 0, last = quiet.size();
    while (first < last && quiet[first])
        first++;
    while (last > first && quiet[last - 1])
        last--;
    long longest = 0, gaps = 0, run = 0;
    long shortest = (long)(shortest_ms * rate / 1000.0);
    for (size_t i = first; i <= last; i++) {
        if (i < last && quiet[i]) {
            run++;
            continue;
        }
        if (run > longest)
            longest = run;
        if (run >= shortest && run > 0)
            gaps++;
        run = 0;
    }
    printf("longest_gap_ms %.1f gaps %ld (%g ms or longer) full_scale %ld peak %d sound_s %.1f\n",
           1000.0 * longest / rate, gaps, shortest_ms, full_scale, peak, (last - first) / rate);
    return 0;
}
