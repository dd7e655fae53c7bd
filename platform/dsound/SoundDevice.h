// The OpenAL side of the sound buffers: one output device with its context,
// and a service pass that feeds every playing buffer. OpenAL is only ever
// called from the service pass (with the device's context current on that
// thread), so the buffer interface itself never touches OpenAL and game
// threads only take the device lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AL/alc.h>

namespace platform::sound {

class SecondaryBuffer;

// The OpenAL source and buffers a sound buffer leaves behind when it goes;
// deleted by the next service pass.
struct RetiredSource {
    unsigned source = 0;
    std::vector<unsigned> buffers;
};

class SoundDevice {
public:
    enum class Mode {
        Output, // a real output device; OpenAL mixes on its own thread
        Silent, // no usable output: the mix is rendered in real time and dropped
        Manual, // the mix is rendered only when RenderManual asks (exact checks)
    };

    // The process's output device, opened on first use and kept until exit.
    static std::shared_ptr<SoundDevice> Shared();
    // A device of its own that mixes 16-bit stereo at the given rate on demand.
    static std::shared_ptr<SoundDevice> CreateManual(unsigned sampleRate);

    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    Mode GetMode() const { return m_mode; }
    bool IsUsable() const { return m_context != nullptr; }
    // Why the output could not be opened (empty when it was).
    const std::string& GetOutputProblem() const { return m_outputProblem; }
    // The output device's own name (UTF-8); empty without one.
    const std::string& GetOutputName() const { return m_outputName; }
    // The library's own version, such as "1.19.1".
    const std::string& GetLibraryVersion() const { return m_libraryVersion; }

    // Guards the buffer list and every buffer's state.
    std::mutex& Mutex() { return m_mutex; }
    // With the mutex held.
    void Attach(SecondaryBuffer* buffer);
    void Detach(SecondaryBuffer* buffer, RetiredSource retired);
    void SetMasterGain(float gain);

    // Manual mode: services the buffers and mixes frames of interleaved 16-bit
    // stereo into out, in steps short enough that no buffer runs dry.
    void RenderManual(int16_t* out, unsigned frames);

private:
    SoundDevice() = default;
    bool OpenOutput(const char* name);
    bool OpenLoopback(unsigned sampleRate);
    void StartServiceThread();
    void ServiceLoop();
    // With the mutex held and the context current on this thread.
    void ServiceBuffers();

    Mode m_mode = Mode::Output;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    unsigned m_sampleRate = 44100;
    std::string m_outputProblem;
    std::string m_outputName;
    std::string m_libraryVersion;

    std::mutex m_mutex;
    std::vector<SecondaryBuffer*> m_buffers;
    std::vector<RetiredSource> m_retired;
    float m_masterGain = 1.0f;
    bool m_masterGainChanged = false;

    std::thread m_serviceThread;
    std::atomic<bool> m_stopService{false};
};

} // namespace platform::sound
