/*
 * Plays the engine's mixer through the browser's Web Audio. The browser sets the pace: its
 * callback calls the exported mix function, which finds the open backend through a global pointer,
 * fills its buffer and returns the address, and the script splits the interleaved samples into two
 * channels. While the context is not running no callback drives the mixer, so Update moves it on
 * by the frame time instead.
 */
#include "engine/backends/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// The exported mix function gets no user pointer from the script, so the open backend is found
// here. Null makes the callback play silence.
WebAudio* g_open = nullptr;

// Starts an audio context with a script processor that asks the wasm side for each block; returns the
// context's sample rate, or 0 when the browser has no Web Audio.
EM_JS(int, tileduel_audio_open, (int bufferFrames), {
    var Ctor = window.AudioContext || window.webkitAudioContext;
    if (!Ctor) return 0;
    var ctx;
    try { ctx = new Ctor(); } catch (e) { return 0; }
    var node = ctx.createScriptProcessor(bufferFrames, 0, 2);
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer;
        var n = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        var ptr = Module._tileduel_audio_mix(n);
        // Without a backend the block is filled with zeros explicitly.
        if (!ptr) { left.fill(0); right.fill(0); return; }
        var base = ptr >> 2;
        // Shifting the byte address by 2 turned it into a float index; frame 3 then has its left
        // sample at base + 6 and its right at base + 7.
        for (var i = 0; i < n; ++i) { left[i] = HEAPF32[base + 2 * i]; right[i] = HEAPF32[base + 2 * i + 1]; }
    };
    node.connect(ctx.destination);
    var resume = function() { if (ctx.state != 'running') ctx.resume(); };
    ['touchend', 'mousedown', 'keydown'].forEach(function(type) { document.addEventListener(type, resume, true); });
    Module.tileduelAudio = {ctx: ctx, node: node, resume: resume};
    return ctx.sampleRate | 0;
});

// The stored resume function is needed because a listener is removed only by the same function
// object. Clearing the record at the end makes a second call do nothing.
EM_JS(void, tileduel_audio_close, (), {
    var a = Module.tileduelAudio;
    if (!a) return;
    ['touchend', 'mousedown', 'keydown'].forEach(function(type) { document.removeEventListener(type, a.resume, true); });
    a.node.onaudioprocess = null;
    a.node.disconnect();
    a.ctx.close();
    Module.tileduelAudio = null;
});

EM_JS(int, tileduel_audio_running, (), {
    var a = Module.tileduelAudio;
    return a && a.ctx.state == 'running' ? 1 : 0;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* tileduel_audio_mix(int frames) {
    return g_open ? g_open->Mix(frames) : nullptr;
}

WebAudio::~WebAudio() { Close(); }

// Closing first keeps a second Open from leaving the earlier context and its listeners behind. On
// failure the backend stays closed and the mixer is untouched.
bool WebAudio::Open(AudioMixer& mixer) {
    Close();
    const int rate = tileduel_audio_open(kBufferFrames);
    if (rate <= 0) return false;
    mixer.SetOutputRate(rate);
    mixer_ = &mixer;
    buffer_.assign(static_cast<size_t>(kBufferFrames) * kChannels, 0.0f);
    g_open = this;
    Log::Info("Audio: playing through Web Audio at " + std::to_string(rate) + " Hz");
    return true;
}

void WebAudio::Close() {
    // A set mixer_ marks an open backend, so Close may be called repeatedly, also from the
    // destructor.
    if (!mixer_) return;
    tileduel_audio_close();
    if (g_open == this) g_open = nullptr;
    mixer_ = nullptr;
}

void WebAudio::Update(double unscaledSeconds) {
    // A running context already pulls from the mixer, and advancing it here too would move voices
    // twice. The negated comparison also catches NaN.
    if (!mixer_ || !(unscaledSeconds > 0.0) || tileduel_audio_running()) {
        pendingFrames_ = 0.0;
        return;
    }
    // The fraction is carried over so that no time is lost: at 48000 Hz, 0.0167 s is 801.6 frames,
    // so 801 are advanced and 0.6 waits for the next call.
    pendingFrames_ += unscaledSeconds * mixer_->OutputRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->Advance(static_cast<int64_t>(whole));
}

const float* WebAudio::Mix(int frames) {
    if (!mixer_ || frames <= 0) return nullptr;
    const size_t needed = static_cast<size_t>(frames) * kChannels;
    // Growing may move the samples, which makes a pointer from an earlier call invalid.
    if (buffer_.size() < needed) buffer_.resize(needed);
    mixer_->Mix(buffer_.data(), frames, kChannels);
    return buffer_.data();
}

// The result is not null in either case, so callers need no check of their own for missing audio.
std::unique_ptr<AudioBackend> WebAudio::OpenOrSilent(AudioMixer& mixer) {
    auto web = std::make_unique<WebAudio>();
    if (web->Open(mixer)) return web;
    Log::Info("Audio: this browser has no Web Audio; sound is off for this run (silent backend)");
    auto silent = std::make_unique<SilentAudioBackend>();
    silent->Open(mixer);
    return silent;
}

}  // namespace engine
