/*
 * Connects the engine's mixer to the page's audio node in both directions. While the context runs,
 * the node pulls: its JavaScript handler calls the exported tileduel_audio_mix, which goes through
 * g_open to Mix, and the samples are copied out of wasm memory. While it does not run, Update
 * moves the voices forward by elapsed time instead. Silence is a handshake over
 * g_suspendedForSilence: Mix raises it, the page suspends the context, and Update lowers it and
 * wakes the page once a voice is active.
 */
#include "engine/backends/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// The exported C functions carry no object, so this names the instance that answers the page. It
// is set only after a successful Open and cleared by that instance's Close.
WebAudio* g_open = nullptr;
bool g_suspendedForSilence = false;

// Starts an audio context with a node that asks the wasm side for each block; returns the context's sample
// rate, or 0 when the browser has no Web Audio. The worklet's code is the string below: it queues the blocks
// it is sent, plays them 128 frames at a time and sends each played block back to be mixed again.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(int, tileduel_audio_open, (int blockFrames, int blocks), {
    var Ctor = window.AudioContext || window.webkitAudioContext;
    if (!Ctor) return 0;
    var ctx;
    try { ctx = new Ctor({latencyHint: 'interactive'}); } catch (e) { return 0; }
    var a = {ctx: ctx, node: null, kind: 'none', unlocked: false, idle: false, ran: false};
    Module.tileduelAudio = a;
    // Fills `block` (interleaved stereo) from the mixer; suspends the context once nothing has played a while.
    var fill = function(block) {
        var frames = block.length >> 1;
        // Mix must run before the idle check below, since it is what raises the flag. The heap
        // view is also taken after it, because mixing can reallocate the buffer or grow wasm
        // memory.
        var ptr = Module._tileduel_audio_mix(frames);
        if (ptr) block.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + frames * 2)); else block.fill(0);
        if (Module._tileduel_audio_idle() && !a.idle) { a.idle = true; ctx.suspend(); }
    };
    var resumeIfWanted = function() {
        // All conditions must hold together: a gesture has been seen, the context is not asleep
        // for silence, and the tab is visible. Wake, unlock and visibility changes all pass
        // through here, so none of them can override another's reason to stay suspended.
        if (a.unlocked && !a.idle && !document.hidden && ctx.state != 'running') ctx.resume();
    };
    a.wake = function() { a.idle = false; resumeIfWanted(); };
    a.unlock = function() { a.unlocked = true; resumeIfWanted(); };
    ctx.onstatechange = function() { if (ctx.state == 'running') a.ran = true; };
    a.visibility = function() { if (document.hidden) ctx.suspend(); else resumeIfWanted(); };
    document.addEventListener('visibilitychange', a.visibility);
    ['touchend', 'mousedown', 'keydown'].forEach(function(type) { document.addEventListener(type, a.unlock, true); });

    var scriptProcessor = function() {
        // Twice the worklet's block: 1024 becomes 2048 frames, a power of two as this call
        // requires, and 4096 interleaved floats in the block below.
        var node = ctx.createScriptProcessor(blockFrames * 2, 0, 2);
        var block = new Float32Array(blockFrames * 4);
        node.onaudioprocess = function(e) {
            var out = e.outputBuffer, n = out.length;
            var left = out.getChannelData(0), right = out.getChannelData(1);
            var view = block.length == n * 2 ? block : (block = new Float32Array(n * 2));
            fill(view);
            for (var i = 0; i < n; ++i) { left[i] = view[2 * i]; right[i] = view[2 * i + 1]; }
        };
        node.connect(ctx.destination);
        a.node = node;
        a.kind = 'script-processor';
    };
    if (!ctx.audioWorklet || typeof AudioWorkletNode == 'undefined') { scriptProcessor(); return ctx.sampleRate | 0; }
    var code = "class TileduelMixer extends AudioWorkletProcessor {" +
        "constructor() { super(); this.queue = []; this.at = 0;" +
        "  this.port.onmessage = (e) => { this.queue.push(e.data); }; }" +
        "process(inputs, outputs) {" +
        "  const out = outputs[0], left = out[0], right = out[1] || out[0], n = left.length; let i = 0;" +
        "  while (i < n && this.queue.length) {" +
        "    const block = this.queue[0], frames = block.length >> 1, m = Math.min(n - i, frames - this.at);" +
        "    for (let k = 0; k < m; ++k) { left[i + k] = block[2 * (this.at + k)]; right[i + k] = block[2 * (this.at + k) + 1]; }" +
        "    i += m; this.at += m;" +
        "    if (this.at >= frames) { this.queue.shift(); this.at = 0; this.port.postMessage(block, [block.buffer]); }" +
        "  }" +
        "  for (; i < n; ++i) { left[i] = 0; right[i] = 0; }" +
        "  return true; } }" +
        "registerProcessor('tileduel-mixer', TileduelMixer);";
    var url = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    ctx.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        if (Module.tileduelAudio !== a) return;  // closed meanwhile
        var node = new AudioWorkletNode(ctx, 'tileduel-mixer', {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
        // Transferring the buffer hands over ownership without a copy; the same memory is refilled
        // on each round.
        node.port.onmessage = function(e) { fill(e.data); node.port.postMessage(e.data, [e.data.buffer]); };
        // These blocks are all that ever circulate, so they set the queue's length: 3 x 1024 =
        // 3072 frames, or 64 ms at 48000 Hz.
        for (var i = 0; i < blocks; ++i) {
            var block = new Float32Array(blockFrames * 2);
            fill(block);
            node.port.postMessage(block, [block.buffer]);
        }
        node.connect(ctx.destination);
        a.node = node;
        a.kind = 'worklet';
    }, function(e) {
        console.warn('tileduel: the audio worklet did not load (' + e + '); a script processor plays instead');
        if (Module.tileduelAudio === a) scriptProcessor();
    });
    return ctx.sampleRate | 0;
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_audio_close, (), {
    var a = Module.tileduelAudio;
    if (!a) return;
    ['touchend', 'mousedown', 'keydown'].forEach(function(type) { document.removeEventListener(type, a.unlock, true); });
    document.removeEventListener('visibilitychange', a.visibility);
    if (a.node) {
        // Only a worklet node has a port. The handler is detached first so that a late request
        // cannot ask for another block.
        if (a.node.port) a.node.port.onmessage = null; else a.node.onaudioprocess = null;
        a.node.disconnect();
    }
    a.ctx.close();
    Module.tileduelAudio = null;
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(int, tileduel_audio_running, (), {
    var a = Module.tileduelAudio;
    return a && a.ctx.state == 'running' ? 1 : 0;
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_audio_wake, (), {
    var a = Module.tileduelAudio;
    if (a) a.wake();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* tileduel_audio_mix(int frames) {
    return g_open ? g_open->Mix(frames) : nullptr;
}

// 1 once nothing has played for WebAudio::kIdleSeconds of mixed sound: the page then suspends the context.
extern "C" EMSCRIPTEN_KEEPALIVE int tileduel_audio_idle() { return g_suspendedForSilence ? 1 : 0; }

WebAudio::~WebAudio() { Close(); }

// The page's handlers cannot run until this returns to the event loop, so the members and g_open
// may be set after the node's setup has begun. On failure mixer_ stays null, and the object counts
// as closed.
bool WebAudio::Open(AudioMixer& mixer) {
    Close();
    const int rate = tileduel_audio_open(kBlockFrames, 3);
    if (rate <= 0) return false;
    mixer.SetOutputRate(rate);
    mixer_ = &mixer;
    buffer_.assign(static_cast<size_t>(kBlockFrames) * kChannels, 0.0f);
    g_open = this;
    g_suspendedForSilence = false;
    silentFrames_ = 0.0;
    Log::Info("Audio: playing through Web Audio at " + std::to_string(rate) + " Hz");
    return true;
}

void WebAudio::Close() {
    if (!mixer_) return;
    tileduel_audio_close();
    if (g_open == this) g_open = nullptr;
    mixer_ = nullptr;
}

void WebAudio::Update(double unscaledSeconds) {
    if (!mixer_) return;
    // A suspended context asks for no blocks, so Mix would not notice a new voice; it has to be
    // polled here.
    if (g_suspendedForSilence && mixer_->ActiveVoiceCount() > 0) {
        g_suspendedForSilence = false;
        silentFrames_ = 0.0;
        tileduel_audio_wake();
    }
    // A running context already advances the voices through Mix, and doing it here too would count
    // the time twice. The negated test also turns away NaN.
    if (!(unscaledSeconds > 0.0) || tileduel_audio_running()) {
        pendingFrames_ = 0.0;
        return;
    }
    // The fraction of a frame is carried over: 801.6 frames advance 801 and keep 0.6, so the next
    // 801.6 make 802.2 and advance 802.
    pendingFrames_ += unscaledSeconds * mixer_->OutputRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->Advance(static_cast<int64_t>(whole));
}

const float* WebAudio::Mix(int frames) {
    if (!mixer_ || frames <= 0) return nullptr;
    const size_t needed = static_cast<size_t>(frames) * kChannels;
    // Open sizes this for 1024 frames (2048 floats); the script processor's first request for 2048
    // frames grows it to 4096.
    if (buffer_.size() < needed) buffer_.resize(needed);
    mixer_->Mix(buffer_.data(), frames, kChannels);
    if (mixer_->ActiveVoiceCount() > 0) {
        silentFrames_ = 0.0;
    } else if ((silentFrames_ += frames) >= kIdleSeconds * mixer_->OutputRate()) {
        g_suspendedForSilence = true;
    }
    return buffer_.data();
}

std::unique_ptr<AudioBackend> WebAudio::OpenOrSilent(AudioMixer& mixer) {
    auto web = std::make_unique<WebAudio>();
    if (web->Open(mixer)) return web;
    Log::Info("Audio: this browser has no Web Audio; sound is off for this run (silent backend)");
    auto silent = std::make_unique<SilentAudioBackend>();
    silent->Open(mixer);
    return silent;
}

}  // namespace engine
