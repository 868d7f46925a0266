/*
 * Builds sound in float sample buffers and turns it into 16-bit clips. Notes, pings and noise
 * bursts are added on top of what a buffer holds, through a shared walker that cuts them into
 * short pieces and carries them across the seam of a looping buffer. The filters then rewrite a
 * buffer in place, while echo and room read a send buffer and add just their wet signal to
 * another. These effects share a two-pass runner that settles their state before a loop begins, so
 * that its end meets its start. Order matters: an effect hears just what was mixed in before it,
 * and the level is set last, on conversion to a clip.
 */
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <array>

namespace platform::synth {
namespace {

// Built on the first call and then shared by vibrato and pings.
const WaveTable& sineTable() {
    static const WaveTable t({1.0f});
    return t;
}

// Coefficient a for the filter step y += a * (x - y). At 44100 Hz a 1000 Hz cutoff gives 1 -
// exp(-0.1425), about 0.133; a higher cutoff moves it toward 1, where y simply follows x.
float onePoleCoefficient(float hz, int rate) { return 1.0f - std::exp(-twoPi * hz / float(rate)); }

// Calls block(dst, i, count) over note samples [0, total) in pieces of at most blockSize
// that lie contiguously in the buffer, starting at buffer index `first` (wrapping when the
// buffer loops, cut off at its end when not). Envelopes and glides are evaluated once per
// piece and ramped linearly inside it.
constexpr long blockSize = 32;

// In a looping buffer of 100 samples, a note of 50 starting at 90 comes in pieces of 10, 32 and 8,
// the second beginning at index 0. The note index i runs on across the seam, so envelopes don't
// restart, and a note longer than the loop goes round again and adds onto itself.
template <class Block>
void forBlocks(LoopBuffer& out, long first, long total, Block block) {
    const long n = out.length();
    if (!out.loops) {
        // A one-shot sound that starts before the buffer is dropped whole, not trimmed to its
        // audible part.
        if (first < 0 || first >= n) return;
        total = std::min(total, n - first);
    }
    long j = out.wrap(first);
    float* d = out.data.data();
    for (long i = 0; i < total;) {
        const long count = std::min({blockSize, total - i, n - j});
        block(d + j, i, count);
        i += count;
        j += count;
        if (j == n) j = 0;
    }
}

} // namespace

WaveTable::WaveTable(const std::vector<float>& harmonics) : t_(size, 0.0f) {
    // Harmonic k at entry i is the sine at entry k*i: one sin() table serves every wave.
    static const std::vector<float> sine = [] {
        std::vector<float> v(size);
        for (int i = 0; i < size; ++i) v[std::size_t(i)] = std::sin(twoPi * float(i) / float(size));
        return v;
    }();
    for (std::size_t h = 0; h < harmonics.size(); ++h) {
        const float a = harmonics[h];
        if (a == 0.0f) continue;
        const std::size_t k = h + 1;
        // The mask stands in for a modulo, which holds only while the table size is a power of
        // two.
        for (std::size_t i = 0; i < std::size_t(size); ++i) t_[i] += a * sine[(k * i) & std::size_t(size - 1)];
    }
    // Scaled to a peak of 1, so the harmonics count only relative to each other: {1, 0.5} and {2,
    // 1} give the same table. An all-zero table stays silent instead of being divided by zero.
    float p = 0;
    for (float v : t_) p = std::max(p, std::fabs(v));
    if (p > 0)
        for (float& v : t_) v /= p;
}

// Three harmonics with rolloff 1 give 1, 1/2, 1/3; a larger rolloff weakens the upper ones faster
// and sounds darker.
std::vector<float> sawHarmonics(int count, float rolloff) {
    std::vector<float> h(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) h[std::size_t(k - 1)] = 1.0f / std::pow(float(k), rolloff);
    return h;
}

// Here count is the highest harmonic number, not how many sound: 5 with rolloff 1 gives 1, 0, 1/3,
// 0, 1/5.
std::vector<float> squareHarmonics(int count, float rolloff) {
    std::vector<float> h(static_cast<std::size_t>(count), 0.0f);
    for (int k = 1; k <= count; k += 2) h[std::size_t(k - 1)] = 1.0f / std::pow(float(k), rolloff);
    return h;
}

namespace {

// Attack, decay toward sustain, release that reaches exactly zero at the end of the tail.
struct EnvelopeCurve {
    // Times are in samples, levels run from 0 to 1 at the top of the attack. The lower bounds in
    // the constructor keep the divisions below away from zero.
    float attack, decay, release, sustain, floor, atOff;
    long off;
    EnvelopeCurve(const Envelope& e, float rate, long offSample)
        : attack(std::max(1.0f, e.attack * rate)), decay(std::max(e.decay, 1e-4f) * rate),
          release(std::max(e.release, 1e-4f) * rate), sustain(e.sustain),
          floor(std::exp(-Envelope::tailConstants)), atOff(0), off(offSample) {
        // The release starts from the level actually reached, so a note let go during its attack
        // fades from there without a jump. This needs attack, decay and sustain set first.
        atOff = beforeOff(float(off));
    }
    float beforeOff(float i) const {
        if (i < attack) return i / attack;
        return sustain + (1.0f - sustain) * std::exp(-(i - attack) / decay);
    }
    float at(long i) const {
        if (i < off) return beforeOff(float(i));
        // Subtracting the floor and rescaling makes the exponential start at exactly atOff and hit
        // zero after tailConstants release times; the max holds it at zero from then on.
        return std::max(0.0f, atOff / (1.0f - floor) * (std::exp(-float(i - off) / release) - floor));
    }
};

// Detune is a template parameter so that the sample loop of a plain note carries no test and no
// second oscillator.
template <bool Detune>
void renderNote(LoopBuffer& out, const WaveTable& wave, const EnvelopeCurve& env, long first,
                long total, const Note& n, float gain) {
    const float rate = float(out.rate);
    // Detune is in cents: 1200 doubles the frequency, 12 raises it by about 0.7 percent.
    Osc a(0.0f, n.hz / rate), b(0.25f, n.hz / rate * std::exp2(n.detune / 1200.0f));
    Osc vib(0.0f, n.vibratoHz / rate);
    const WaveTable& sine = sineTable();
    float level = env.at(0) * gain;
    forBlocks(out, first, total, [&](float* dst, long i, long count) {
        // The ramp aims at the envelope's value where the next piece begins, and level carries
        // over between pieces, so there is no step at their borders.
        const float step = (env.at(i + count) * gain - level) / float(count);
        std::uint32_t incA = a.inc, incB = b.inc;
        if (n.vibratoDepth != 0) {
            // Vibrato moves once per piece: the phase jumps by the whole piece and one pitch
            // factor holds for all its samples. Unsigned overflow of the phase is simply the next
            // turn.
            vib.phase += vib.inc * std::uint32_t(count);
            const float v = 1.0f + n.vibratoDepth * sine.at(vib.phase);
            incA = std::uint32_t(float(incA) * v);
            incB = std::uint32_t(float(incB) * v);
        }
        std::uint32_t pa = a.phase, pb = b.phase;
        for (long k = 0; k < count; ++k) {
            float s = wave.at(pa += incA);
            if constexpr (Detune) s += wave.at(pb += incB);
            dst[k] += s * level;
            level += step;
        }
        a.phase = pa;
        b.phase = pb;
    });
}

} // namespace

void addNote(LoopBuffer& out, const WaveTable& wave, const Envelope& env, const Note& n) {
    const float rate = float(out.rate);
    // At least one sample comes before the release, even for a note of zero length.
    const long off = std::max(1L, long(n.length * rate));
    const long total = off + long(env.tail() * rate);
    const EnvelopeCurve curve(env, rate, off);
    const long first = long(n.start * rate);
    // Two detuned oscillators can peak together at twice the height of one, so each gets half the
    // amplitude.
    if (n.detune != 0) renderNote<true>(out, wave, curve, first, total, n, n.amp * 0.5f);
    else renderNote<false>(out, wave, curve, first, total, n, n.amp);
}

void addPing(LoopBuffer& out, float start, float hz, float endHz, float amp, float decaySeconds) {
    const float rate = float(out.rate);
    // After six decay times the envelope is down to about 0.25 percent of amp, low enough to cut
    // off.
    const long total = long(decaySeconds * 6.0f * rate);
    const float decay = decaySeconds * rate;
    // Exponential glide from hz to endHz over about two decay times, then steady.
    const float glideEnd = 2.0f * decay;
    // A constant change of log frequency per sample, so both frequencies must be above zero. From
    // 800 to 400 Hz the halfway point is about 566 Hz, not 600.
    const float logGlide = std::log(endHz / hz) / glideEnd;
    const float attack = std::max(1.0f, 0.002f * rate);
    const auto envAt = [&](long i) {
        const float x = float(i);
        return x < attack ? amp * x / attack : amp * std::exp(-(x - attack) / decay);
    };
    const WaveTable& sine = sineTable();
    std::uint32_t phase = 0;
    float level = 0;
    forBlocks(out, long(start * rate), total, [&](float* dst, long i, long count) {
        const float step = (envAt(i + count) - level) / float(count);
        // Each piece takes the pitch at its middle; the cap at glideEnd is what holds endHz
        // afterwards.
        const float mid = std::min(float(i) + 0.5f * float(count), glideEnd);
        const std::uint32_t inc = Osc::increment(hz / rate * std::exp(logGlide * mid));
        for (long k = 0; k < count; ++k) {
            dst[k] += sine.at(phase += inc) * level;
            level += step;
        }
    });
}

void addNoiseBurst(LoopBuffer& out, Noise& noise, float start, float amp, float attackSeconds,
                   float decaySeconds, float lowHz, float highHz) {
    const float rate = float(out.rate);
    const float attack = std::max(1.0f, attackSeconds * rate);
    const float decay = decaySeconds * rate;
    const long total = long(attack + 6.0f * decay);
    const float aHigh = onePoleCoefficient(highHz, out.rate);
    const float aLow = onePoleCoefficient(lowHz, out.rate);
    const auto envAt = [&](long i) {
        const float x = float(i);
        return x < attack ? amp * x / attack : amp * std::exp(-(x - attack) / decay);
    };
    float hi1 = 0, hi2 = 0, lo = 0, level = 0;
    forBlocks(out, long(start * rate), total, [&](float* dst, long i, long count) {
        const float step = (envAt(i + count) - level) / float(count);
        for (long k = 0; k < count; ++k) {
            // Two low-pass steps at highHz take off the top, and subtracting a third at lowHz
            // takes off the bottom, leaving the band between. One noise value is drawn per sample
            // rendered.
            hi1 += aHigh * (noise.next() - hi1);
            hi2 += aHigh * (hi1 - hi2);
            lo += aLow * (hi2 - lo);
            dst[k] += (hi2 - lo) * level;
            level += step;
        }
    });
}

namespace {

// Where a filter starts so that its state at the seam is what the end of the loop leaves:
// a looping buffer warms up over its last `warmSeconds`; a one-shot starts from silence.
int warmStart(const LoopBuffer& buf, float warmSeconds) {
    // Returning the length makes the warm-up pass empty. The max limits a loop's warm-up to one
    // full pass, however short the loop is.
    return buf.loops ? std::max(0, buf.length() - buf.at(warmSeconds)) : buf.length();
}

// A step must update its state in both passes but touch the buffer only when write is true;
// otherwise the end of the loop would be processed twice.
template <class Step>
void runOverLoop(LoopBuffer& buf, float warmSeconds, Step step) {
    for (int i = warmStart(buf, warmSeconds); i < buf.length(); ++i) step(i, false);
    for (int i = 0; i < buf.length(); ++i) step(i, true);
}

} // namespace

void lowPassLoop(LoopBuffer& buf, float hz) {
    const float a = onePoleCoefficient(hz, buf.rate);
    float y = 0;
    runOverLoop(buf, 0.2f, [&](int i, bool write) {
        // Working in place is sound because each sample is read before it is overwritten and the
        // past lives only in y.
        y += a * (buf.data[std::size_t(i)] - y);
        if (write) buf.data[std::size_t(i)] = y;
    });
}

void highPassLoop(LoopBuffer& buf, float hz) {
    const float a = onePoleCoefficient(hz, buf.rate);
    float y = 0;
    runOverLoop(buf, 0.5f, [&](int i, bool write) {
        // Here y follows the slow part of the signal, which is then subtracted; it must be updated
        // from the sample before that sample changes.
        y += a * (buf.data[std::size_t(i)] - y);
        if (write) buf.data[std::size_t(i)] -= y;
    });
}

void echoLoop(const LoopBuffer& send, LoopBuffer& out, float delaySeconds, float feedback, float mix) {
    // The delay is at least one sample and at most the send's length. The send must be at least as
    // long as out, since both are read with the same index.
    const int d = std::clamp(int(delaySeconds * float(send.rate)), 1, send.length());
    std::vector<float> line(std::size_t(d), 0.0f); // what entered the echo d samples ago
    // Each repeat passes a gentle [1 2 1]/4 low-pass, so the echoes darken as they fade.
    float prev = 0, prev2 = 0;
    int pos = 0;
    runOverLoop(out, 6.0f * delaySeconds, [&](int i, bool write) {
        float& slot = line[std::size_t(pos)];
        // The weights add up to 1, so low tones lose level only through feedback, which must stay
        // below 1 for the echoes to fade. The old slot has to be read before the new input
        // replaces it.
        const float wet = 0.25f * (slot + prev2) + 0.5f * prev;
        prev2 = prev;
        prev = slot;
        slot = send.data[std::size_t(i)] + feedback * wet;
        if (++pos == d) pos = 0;
        if (write) out.data[std::size_t(i)] += mix * wet;
    });
}

// Four feedback delays of unequal length run side by side, so their repeats rarely coincide, and a
// short all-pass smears the sum into a denser tail. At 44100 Hz they hold 1309, 1636, 1812 and
// 1927 samples.
void roomLoop(const LoopBuffer& send, LoopBuffer& out, float mix) {
    constexpr int combs = 4;
    constexpr std::array<float, combs> combMs{29.7f, 37.1f, 41.1f, 43.7f};
    const float rate = float(send.rate);
    std::array<std::vector<float>, combs> line;
    std::array<float*, combs> base{};
    std::array<int, combs> len{}, pos{};
    std::array<float, combs> prev{};
    for (int c = 0; c < combs; ++c) {
        line[std::size_t(c)].assign(std::size_t(combMs[std::size_t(c)] * 0.001f * rate), 0.0f);
        base[std::size_t(c)] = line[std::size_t(c)].data();
        len[std::size_t(c)] = int(line[std::size_t(c)].size());
    }
    std::vector<float> ap(std::size_t(5.0f * 0.001f * rate), 0.0f);
    const int apLen = int(ap.size());
    int apPos = 0;
    constexpr float feedback = 0.78f, apGain = 0.5f;
    const float* in = send.data.data();
    float* o = out.data.data();
    // In 1.5 seconds even the longest delay goes round some 34 times, and 0.78 to that power is
    // about 0.0002, so a long enough loop starts with its tail settled.
    runOverLoop(out, 1.5f, [&](int i, bool write) {
        const float x = in[i] * 0.25f;
        float sum = 0;
        for (std::size_t c = 0; c < combs; ++c) {
            float& slot = base[c][pos[c]];
            sum += slot;
            const float damped = 0.5f * (slot + prev[c]); // walls soak up the highs
            prev[c] = slot;
            slot = x + feedback * damped;
            if (++pos[c] == len[c]) pos[c] = 0;
        }
        float& a = ap[std::size_t(apPos)];
        // The output needs the old delayed value and the new stored value needs the output, so
        // these two lines can't be swapped.
        const float y = a - apGain * sum;
        a = sum + apGain * y;
        if (++apPos == apLen) apPos = 0;
        if (write) o[i] += mix * y;
    });
}

void mixHalfRate(LoopBuffer& out, const LoopBuffer& half) {
    const std::size_t m = half.data.size();
    // A half-rate buffer that wouldn't fit is skipped whole, not mixed in part.
    if (m == 0 || out.data.size() < 2 * m) return;
    const float* h = half.data.data();
    float* o = out.data.data();
    for (std::size_t k = 0; k < m; ++k) {
        // Samples in between are the average of their neighbours. From {2, 4} a loop adds 2, 3, 4,
        // 3, while a one-shot adds 2, 3, 4, 2 because it fades toward silence.
        const float next = k + 1 < m ? h[k + 1] : (half.loops ? h[0] : 0.0f);
        o[2 * k] += h[k];
        o[2 * k + 1] += 0.5f * (h[k] + next);
    }
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const std::vector<float>& s) {
    if (s.empty()) return 0;
    // Summed in double, since a float total would lose small squares over a long buffer.
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return float(std::sqrt(sum / double(s.size())));
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& s, float g) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float v = std::clamp(s[i] * g, -1.0f, 1.0f) * 32767.0f;
        // The offset makes the value positive, so that truncation rounds down: -1.6 becomes
        // 32766.9, then 32766, then -2. The clamp keeps results within -32767 to 32767.
        out[i] = std::int16_t(int(v + 32768.5f) - 32768); // rounds to nearest, no libm call
    }
    return out;
}

ClipRef toClip(const char* name, const LoopBuffer& buf, float targetPeak, float targetRms) {
    float p = 0;
    double sum = 0;
    for (float v : buf.data) {
        p = std::max(p, std::fabs(v));
        sum += double(v) * v;
    }
    float gain = p > 0 ? targetPeak / p : 0.0f;
    const float r = buf.data.empty() ? 0.0f : float(std::sqrt(sum / double(buf.data.size())));
    // The RMS target can only lower the gain. With peak 2, RMS 0.5 and targets 0.9 and 0.1, the
    // gain is min(0.45, 0.2) = 0.2 and the clip peaks at 0.4. A target of 0 leaves the peak alone
    // to decide, and silence keeps a gain of 0.
    if (targetRms > 0 && r > 0) gain = std::min(gain, targetRms / r);
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = buf.rate;
    c->samples = toPcm16(buf.data, gain);
    return c;
}

} // namespace platform::synth
