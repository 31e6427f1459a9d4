// synth.cpp: the looping chiptune and the five sound effects, synthesised from note tables
#include "coil_assets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/datafiles.h"

static const int MUSIC_RATE = 22050;
static const int EFFECT_RATE = 44100;
static const float TWO_PI = 6.28318530718f;
// The mixer plays a centred voice at half its volume on each side, so the music and two
// effects at full volume reach 0.5 x (0.54 + 0.70 + 0.70) of full scale and never clip, while
// every effect still peaks 2.3 dB over the tune.
static const float MUSIC_PEAK = 0.54f;
static const float EFFECT_PEAK = 0.70f;

// One bar of the tune: its chord root (a MIDI note) and quality, and the melody as "NOTE:16ths" tokens.
struct Bar {
    int root;
    bool minor;
    const char *melody;
};

static const Bar TUNE[16] = {
    {57, true, "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2"},
    {53, false, "A4:4 F4:2 A4:2 C5:6 -:2"},
    {48, false, "G4:2 C5:2 E5:2 G5:2 E5:4 C5:4"},
    {55, false, "D5:2 B4:2 G4:2 B4:2 D5:8"},
    {57, true, "A4:2 C5:2 E5:4 A5:4 G5:2 E5:2"},
    {53, false, "F5:4 E5:2 D5:2 C5:4 A4:4"},
    {55, false, "B4:2 D5:2 G5:4 F5:2 D5:2 B4:4"},
    {52, false, "G#4:4 B4:4 E5:6 -:2"},
    {53, false, "C5:4 F5:4 A5:4 G5:2 F5:2"},
    {55, false, "D5:4 G5:4 B5:4 A5:2 G5:2"},
    {52, true, "E5:2 G5:2 B5:4 G5:2 E5:2 B4:4"},
    {57, true, "C5:2 E5:2 A5:6 -:2 G5:2 A5:2"},
    {50, true, "F5:4 D5:4 A4:4 D5:2 F5:2"},
    {55, false, "G5:4 F5:2 E5:2 D5:4 B4:4"},
    {48, false, "C5:2 E5:2 G5:2 C6:2 B5:2 G5:2 E5:4"},
    {52, false, "E5:4 D5:2 B4:2 G#4:4 B4:4"},
};

static const int STEP_SAMPLES = 2756;   // a sixteenth note at 120 beats a minute
static const int STEPS_PER_BAR = 16;

static float note_frequency(int midi)
{
    return 440.0f * powf(2.0f, (midi - 69) / 12.0f);
}

// "C#5" -> 73; returns -1 for a rest.
static int parse_note(const char *token)
{
    static const int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (token[0] == '-')
        return -1;
    int n = SEMITONE[token[0] - 'A'];
    const char *p = token + 1;
    if (*p == '#') {
        n++;
        p++;
    }
    return n + 12 * (atoi(p) + 1);
}

static uint32_t noise_state = 0x9E3779B9u;

static float noise()
{
    noise_state ^= noise_state << 13;
    noise_state ^= noise_state >> 17;
    noise_state ^= noise_state << 5;
    return (noise_state >> 8) / 8388608.0f - 1.0f;
}

// Band-limited step correction, so the pulse voices do not alias into hiss.
static float poly_blep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

static float pulse(float phase, float dt, float duty)
{
    float p2 = phase + (1.0f - duty);
    p2 -= floorf(p2);
    return (phase < duty ? 1.0f : -1.0f) + poly_blep(phase, dt) - poly_blep(p2, dt);
}

static float triangle_wave(float phase)
{
    return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
}

enum Wave { WAVE_PULSE_25, WAVE_PULSE_12, WAVE_TRIANGLE };

// How long the tune is silent before its loop point: long enough for the offset filter to settle
// after the last note, so the first sample, heard when the music starts, is silence too.
static const int LOOP_SILENCE = MUSIC_RATE / 40;

// Adds one note to the tune. A note that would ring into the silence before the loop point is cut
// to fade out before it, so the tune ends and starts in silence and loops, or starts, without a click.
static void add_note(std::vector<float> &mix, long start, int length, int midi, Wave wave, float volume,
                     float release_s)
{
    float freq = note_frequency(midi), dt = freq / MUSIC_RATE, phase = 0.0f;
    int attack = MUSIC_RATE / 200, decay = MUSIC_RATE / 10, release = (int)(MUSIC_RATE * release_s);
    long n = (long)mix.size() - LOOP_SILENCE;
    if (start >= n)
        return;
    if (start + length + release > n) {
        long room = n - start;
        release = (int)(room < release ? room : release);
        length = (int)(room - release);
    }
    for (int i = 0; i < length + release; i++) {
        float env = i < attack ? (float)i / attack : 0.72f + 0.28f * expf(-(float)(i - attack) / decay);
        if (i >= length)
            env *= 1.0f - (float)(i - length) / release;
        float vibrato = i > MUSIC_RATE / 6 ? 1.0f + 0.004f * sinf(TWO_PI * 5.5f * i / MUSIC_RATE) : 1.0f;
        float v;
        switch (wave) {
        case WAVE_PULSE_25: v = pulse(phase, dt, 0.25f); break;
        case WAVE_PULSE_12: v = pulse(phase, dt, 0.125f); break;
        default: v = triangle_wave(phase); break;
        }
        mix[start + i] += v * env * volume;
        phase += dt * vibrato;
        phase -= floorf(phase);
    }
}

enum Drum { DRUM_KICK, DRUM_SNARE, DRUM_HAT };

static void add_drum(std::vector<float> &mix, long start, Drum drum, float volume)
{
    long n = (long)mix.size();
    int length = drum == DRUM_KICK ? MUSIC_RATE / 6 : drum == DRUM_SNARE ? MUSIC_RATE / 8 : MUSIC_RATE / 25;
    float phase = 0.0f, last = 0.0f;
    if (start + length > n)
        length = (int)(n - start);
    for (int i = 0; i < length; i++) {
        float t = (float)i / MUSIC_RATE;
        float fade = fminf(1.0f, i / 40.0f) * (1.0f - (float)i / length);
        float v;
        if (drum == DRUM_KICK) {
            float f = 45.0f + 110.0f * expf(-t * 30.0f);
            phase += f / MUSIC_RATE;
            v = sinf(TWO_PI * phase) * expf(-t * 14.0f);
        } else if (drum == DRUM_SNARE) {
            phase += 190.0f / MUSIC_RATE;
            v = (0.7f * noise() + 0.3f * sinf(TWO_PI * phase)) * expf(-t * 28.0f);
        } else {
            float w = noise();
            v = (w - last) * 0.5f * expf(-t * 90.0f);
            last = w;
        }
        mix[start + i] += v * fade * volume;
    }
}

// A gentle one-pole low-pass that takes the fizz off the pulse voices. It runs round the loop twice and
// keeps only the second lap, so its memory carries across the loop point as if the tune never ended.
static void soften_loop(std::vector<float> &mix, float cutoff_hz)
{
    float a = 1.0f - expf(-TWO_PI * cutoff_hz / MUSIC_RATE), state = 0.0f;
    for (int lap = 0; lap < 2; lap++)
        for (float &v : mix) {
            state += (v - state) * a;
            if (lap == 1)
                v = state;
        }
}

// A one-pole high-pass far below the bass: the pulse voices' uneven duty cycles leave a steady
// offset in the mix, which would waste headroom and start the tune with a jump from silence.
static const float DC_CUTOFF_HZ = 20.0f;

static void block_dc(std::vector<float> &mix, int rate, int laps)
{
    float r = expf(-TWO_PI * DC_CUTOFF_HZ / rate), last_in = 0.0f, out = 0.0f;
    for (int lap = 0; lap < laps; lap++)
        for (float &v : mix) {
            out = v - last_in + r * out;
            last_in = v;
            if (lap == laps - 1)
                v = out;
        }
}

static std::vector<int16_t> to_pcm(const std::vector<float> &mix, float peak)
{
    float top = 1e-9f;
    for (float v : mix)
        top = fmaxf(top, fabsf(v));
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        out[i] = (int16_t)lroundf(mix[i] / top * peak * 32767.0f);
    return out;
}

static Sound make_music()
{
    noise_state = 0x9E3779B9u;
    long steps = 16L * STEPS_PER_BAR;
    std::vector<float> mix(steps * STEP_SAMPLES, 0.0f);
    for (int b = 0; b < 16; b++) {
        const Bar &bar = TUNE[b];
        long bar_start = (long)b * STEPS_PER_BAR * STEP_SAMPLES;
        // melody, with a soft echo three sixteenths behind
        char tokens[128];
        snprintf(tokens, sizeof tokens, "%s", bar.melody);
        int step = 0;
        for (char *tok = strtok(tokens, " "); tok; tok = strtok(nullptr, " ")) {
            int len = atoi(strchr(tok, ':') + 1);
            int midi = parse_note(tok);
            if (midi >= 0) {
                long at = bar_start + (long)step * STEP_SAMPLES;
                int held = len * STEP_SAMPLES - STEP_SAMPLES / 4;
                add_note(mix, at, held, midi, WAVE_PULSE_25, 0.30f, 0.05f);
                add_note(mix, at + 3L * STEP_SAMPLES, held, midi, WAVE_PULSE_25, 0.08f, 0.08f);
            }
            step += len;
        }
        if (step != STEPS_PER_BAR)
            fprintf(stderr, "coil-assets: bar %d of the tune lasts %d sixteenths\n", b + 1, step);
        // bass: root and octave in eighths
        static const int BASS[8] = {0, 12, 0, 12, 0, 7, 12, 7};
        for (int e = 0; e < 8; e++)
            add_note(mix, bar_start + (long)e * 2 * STEP_SAMPLES, 2 * STEP_SAMPLES - STEP_SAMPLES / 3,
                     bar.root - 12 + BASS[e], WAVE_TRIANGLE, 0.42f, 0.02f);
        // arpeggio over the chord, quiet, an octave up
        int third = bar.minor ? 3 : 4;
        const int chord[4] = {0, third, 7, 12};
        for (int s = 0; s < STEPS_PER_BAR; s++)
            add_note(mix, bar_start + (long)s * STEP_SAMPLES, STEP_SAMPLES / 2, bar.root + 12 + chord[s % 4],
                     WAVE_PULSE_12, b >= 8 ? 0.07f : 0.045f, 0.02f);
        // drums: kick on one and three, snare on two and four, hats on the off-beats
        for (int beat = 0; beat < 4; beat++) {
            long at = bar_start + (long)beat * 4 * STEP_SAMPLES;
            add_drum(mix, at, beat % 2 ? DRUM_SNARE : DRUM_KICK, beat % 2 ? 0.22f : 0.5f);
            add_drum(mix, at + 2L * STEP_SAMPLES, DRUM_HAT, 0.35f);
        }
    }
    soften_loop(mix, 6000.0f);
    // Round the loop twice, as the low-pass does, so the filter's memory carries across the loop point.
    block_dc(mix, MUSIC_RATE, 2);
    return {MUSIC_RATE, to_pcm(mix, MUSIC_PEAK)};
}

// Fades the ends of an effect so it neither starts nor stops with a click.
static Sound finish_effect(std::vector<float> &mix)
{
    int in = EFFECT_RATE / 1000 * 2, out = EFFECT_RATE / 100;
    block_dc(mix, EFFECT_RATE, 1);
    int n = (int)mix.size();
    for (int i = 0; i < in && i < n; i++)
        mix[i] *= (float)i / in;
    for (int i = 0; i < out && i < n; i++)
        mix[n - 1 - i] *= (float)i / out;
    return {EFFECT_RATE, to_pcm(mix, EFFECT_PEAK)};
}

static Sound make_click()
{
    std::vector<float> mix(EFFECT_RATE * 28 / 1000);
    float phase = 0.0f;
    for (size_t i = 0; i < mix.size(); i++) {
        float t = (float)i / EFFECT_RATE;
        phase += 1900.0f / EFFECT_RATE;
        mix[i] = (sinf(TWO_PI * phase) * 0.8f + noise() * 0.25f) * expf(-t * 160.0f);
    }
    return finish_effect(mix);
}

static Sound make_eat()
{
    std::vector<float> mix(EFFECT_RATE * 130 / 1000);
    float phase = 0.0f;
    for (size_t i = 0; i < mix.size(); i++) {
        float t = (float)i / EFFECT_RATE;
        float f = t < 0.05f ? 440.0f + 9000.0f * t : 660.0f + 5000.0f * (t - 0.05f);
        phase += f / EFFECT_RATE;
        phase -= floorf(phase);
        float env = t < 0.05f ? 1.0f - t * 6.0f : 0.9f * expf(-(t - 0.05f) * 30.0f);
        if (t > 0.045f && t < 0.055f)
            env *= 0.2f;
        mix[i] = pulse(phase, f / EFFECT_RATE, 0.5f) * 0.6f * env;
    }
    return finish_effect(mix);
}

static Sound make_bonus()
{
    std::vector<float> mix(EFFECT_RATE * 560 / 1000, 0.0f);
    static const int CHIME[4] = {84, 88, 91, 96};   // C6 E6 G6 C7
    for (int k = 0; k < 4; k++) {
        int start = k * EFFECT_RATE * 55 / 1000;
        float f = note_frequency(CHIME[k]);
        for (size_t i = start; i < mix.size(); i++) {
            float t = (float)(i - start) / EFFECT_RATE;
            float bell = sinf(TWO_PI * f * t) + 0.35f * sinf(TWO_PI * f * 2.76f * t) * expf(-t * 18.0f) +
                         0.15f * sinf(TWO_PI * f * 5.4f * t) * expf(-t * 30.0f);
            mix[i] += bell * expf(-t * 7.0f) * fminf(1.0f, t * 800.0f) * 0.3f;
        }
    }
    return finish_effect(mix);
}

static Sound make_crash()
{
    std::vector<float> mix(EFFECT_RATE * 640 / 1000);
    float phase = 0.0f, low = 0.0f;
    for (size_t i = 0; i < mix.size(); i++) {
        float t = (float)i / EFFECT_RATE;
        float f = 55.0f + 200.0f * expf(-t * 6.0f);
        phase += f / EFFECT_RATE;
        phase -= floorf(phase);
        float cutoff = 0.05f + 0.5f * expf(-t * 9.0f);
        low += (noise() - low) * cutoff;
        float tone = pulse(phase, f / EFFECT_RATE, 0.5f) * 0.45f * expf(-t * 4.0f);
        mix[i] = (low * 1.6f * expf(-t * 5.0f) + tone) * fminf(1.0f, t * 400.0f);
    }
    return finish_effect(mix);
}

static Sound make_confirm()
{
    std::vector<float> mix(EFFECT_RATE * 240 / 1000, 0.0f);
    static const int NOTES[2] = {79, 84};   // G5 then C6
    for (int k = 0; k < 2; k++) {
        int start = k * EFFECT_RATE * 80 / 1000;
        float f = note_frequency(NOTES[k]), phase = 0.0f;
        int length = k ? (int)mix.size() - start : EFFECT_RATE * 80 / 1000;
        for (int i = 0; i < length; i++) {
            float t = (float)i / EFFECT_RATE;
            phase += f / EFFECT_RATE;
            phase -= floorf(phase);
            float env = fminf(1.0f, t * 500.0f) * (k ? expf(-t * 10.0f) : 1.0f - (float)i / length);
            mix[start + i] += (pulse(phase, f / EFFECT_RATE, 0.5f) * 0.35f + triangle_wave(phase) * 0.4f) * env;
        }
    }
    return finish_effect(mix);
}

std::vector<Sound> make_sounds()
{
    std::vector<Sound> out(SOUND_COUNT);
    out[SOUND_MUSIC] = make_music();
    out[SOUND_CLICK] = make_click();
    out[SOUND_EAT] = make_eat();
    out[SOUND_BONUS] = make_bonus();
    out[SOUND_CRASH] = make_crash();
    out[SOUND_CONFIRM] = make_confirm();
    return out;
}
