/*
 * Owns the OpenAL device and context and drives every attached buffer. In the output and silent
 * modes a service thread feeds the buffers every few milliseconds, and in silent mode it also
 * pulls the mix by the clock. In manual mode there is no thread, and RenderManual does both on the
 * caller's thread. One mutex guards the buffer list, the retired sources, the master gain and the
 * buffers' play state. OpenAL calls need the context current on the calling thread, so other
 * threads leave their changes to be picked up by the next pass.
 */
#include "platform/dsound/SoundDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/dsound/SecondaryBuffer.h"
#include "platform/dsound/SoundDrivers.h"

namespace platform::sound {

namespace {

// Used for the silent device, and for an output device that reports no rate.
constexpr unsigned kDefaultSampleRate = 44100;
// How often the buffers are fed; well inside the queue each buffer keeps.
constexpr auto kServicePeriod = std::chrono::milliseconds(5);
// Manual mixing services the buffers at least this often (in frames).
constexpr unsigned kManualStepFrames = 256;

// Makes the device's context current on this thread for one scope.
class ThreadContext {
public:
    explicit ThreadContext(ALCcontext* context) { alcSetThreadContext(context); }
    // Leaves the thread with no context of its own rather than restoring an earlier one, so these
    // scopes must not be nested.
    ~ThreadContext() { alcSetThreadContext(nullptr); }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
};

// "1.1 ALSOFT 1.19.1" -> "1.19.1".
std::string LibraryVersion(ALCcontext* context)
{
    ThreadContext current(context);
    const char* text = alGetString(AL_VERSION);
    if (text == nullptr)
        return {};
    const char* soft = std::strstr(text, "ALSOFT ");
    // The 7 skips "ALSOFT " with its space; without that marker the whole text is returned.
    return soft != nullptr ? std::string(soft + 7) : std::string(text);
}

} // namespace

// Opens the device on the first call and returns the same one afterwards. If no real output opens,
// a loopback device stands in. If both fail, the unusable object is kept and later calls do not
// try again.
std::shared_ptr<SoundDevice> SoundDevice::Shared()
{
    static std::mutex openMutex;
    static std::shared_ptr<SoundDevice> shared;
    std::lock_guard<std::mutex> lock(openMutex);
    if (!shared) {
        UseQuietSoundDrivers();
        shared.reset(new SoundDevice());
        if (shared->OpenOutput(nullptr)) {
            shared->m_mode = Mode::Output;
        } else if (shared->OpenLoopback(kDefaultSampleRate)) {
            shared->m_mode = Mode::Silent;
        }
        if (shared->IsUsable()) {
            shared->m_libraryVersion = LibraryVersion(shared->m_context);
            // Started last, once the mode, the rate and the context the thread reads are all set.
            shared->StartServiceThread();
        }
    }
    return shared;
}

std::shared_ptr<SoundDevice> SoundDevice::CreateManual(unsigned sampleRate)
{
    std::shared_ptr<SoundDevice> device(new SoundDevice());
    device->m_mode = Mode::Manual;
    if (device->OpenLoopback(sampleRate))
        device->m_libraryVersion = LibraryVersion(device->m_context);
    return device;
}

bool SoundDevice::OpenOutput(const char* name)
{
    m_device = alcOpenDevice(name);
    if (m_device == nullptr) {
        m_outputProblem = "no output device could be opened";
        return false;
    }
    m_context = alcCreateContext(m_device, nullptr);
    if (m_context == nullptr) {
        m_outputProblem = "the output device refused a context";
        // Closed and cleared so that the loopback attempt and the destructor start from a clean
        // state.
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    const bool all = alcIsExtensionPresent(m_device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const char* deviceName = alcGetString(m_device, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    m_outputName = deviceName != nullptr ? deviceName : "";
    ALCint rate = 0;
    alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &rate);
    m_sampleRate = rate > 0 ? static_cast<unsigned>(rate) : kDefaultSampleRate;
    return true;
}

bool SoundDevice::OpenLoopback(unsigned sampleRate)
{
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (m_device == nullptr)
        return false;
    // Stereo shorts are the layout alcRenderSamplesSOFT writes, so both render loops count two
    // int16_t values a frame. The zero ends the list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, static_cast<ALCint>(sampleRate), 0};
    m_context = alcCreateContext(m_device, attributes);
    if (m_context == nullptr) {
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    m_sampleRate = sampleRate;
    return true;
}

// The service thread is joined first, because it uses the context and the device. Sources retired
// after its last pass are deleted here. The inner scope ends before the context is destroyed, so
// it is no longer current on this thread.
SoundDevice::~SoundDevice()
{
    m_stopService = true;
    if (m_serviceThread.joinable())
        m_serviceThread.join();
    if (m_context != nullptr) {
        {
            ThreadContext current(m_context);
            for (const RetiredSource& retired : m_retired) {
                alDeleteSources(1, &retired.source);
                alDeleteBuffers(static_cast<ALsizei>(retired.buffers.size()), retired.buffers.data());
            }
        }
        alcDestroyContext(m_context);
    }
    if (m_device != nullptr)
        alcCloseDevice(m_device);
}

void SoundDevice::Attach(SecondaryBuffer* buffer) { m_buffers.push_back(buffer); }

// The caller holds the mutex. The source is only put aside, since the releasing thread may not
// have the context current; the next pass deletes it.
void SoundDevice::Detach(SecondaryBuffer* buffer, RetiredSource retired)
{
    std::erase(m_buffers, buffer);
    if (retired.source != 0)
        m_retired.push_back(std::move(retired));
}

void SoundDevice::SetMasterGain(float gain)
{
    m_masterGain = gain;
    m_masterGainChanged = true;
}

// Needs the mutex held and the context current. Retired sources go first, which frees their names
// before a buffer asks for a new source.
void SoundDevice::ServiceBuffers()
{
    for (const RetiredSource& retired : m_retired) {
        alSourceStop(retired.source);
        alDeleteSources(1, &retired.source);
        alDeleteBuffers(static_cast<ALsizei>(retired.buffers.size()), retired.buffers.data());
    }
    m_retired.clear();
    if (m_masterGainChanged) {
        alListenerf(AL_GAIN, m_masterGain);
        m_masterGainChanged = false;
    }
    for (SecondaryBuffer* buffer : m_buffers)
        buffer->Service();
}

void SoundDevice::StartServiceThread()
{
    m_serviceThread = std::thread([this] { ServiceLoop(); });
}

// The silent device is mixed as fast as a real one would play, so that
// buffers end and positions move on time; the mix itself is dropped.
void SoundDevice::ServiceLoop()
{
    ThreadContext current(m_context);
    using Clock = std::chrono::steady_clock;
    // Frames are counted from one fixed start, so rounding in a single pass does not add up to
    // drift.
    const Clock::time_point start = Clock::now();
    uint64_t framesRendered = 0;
    std::vector<int16_t> discarded(2 * kManualStepFrames);
    while (!m_stopService) {
        {
            // Held for the pass but released before the sleep, so that game calls can get in.
            std::lock_guard<std::mutex> lock(m_mutex);
            ServiceBuffers();
            if (m_mode == Mode::Silent) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
                // At 44100 Hz, 5000 microseconds make 220 frames due. After a one-second stall
                // 44100 are due, but at most a quarter second, 11025, is rendered.
                const uint64_t due = static_cast<uint64_t>(elapsed.count()) * m_sampleRate / 1000000;
                // A long stall is skipped rather than rushed through.
                if (due - framesRendered > m_sampleRate / 4)
                    framesRendered = due - m_sampleRate / 4;
                // The buffers are fed between steps, so none runs dry.
                while (framesRendered < due) {
                    const unsigned frames =
                        static_cast<unsigned>(std::min<uint64_t>(due - framesRendered, kManualStepFrames));
                    alcRenderSamplesSOFT(m_device, discarded.data(), static_cast<ALCsizei>(frames));
                    framesRendered += frames;
                    ServiceBuffers();
                }
            }
        }
        std::this_thread::sleep_for(kServicePeriod);
    }
}

// Renders on the caller's thread and holds the mutex throughout, so other threads' changes wait
// until it returns. A device that is not manual, or failed to open, gives silence.
void SoundDevice::RenderManual(int16_t* out, unsigned frames)
{
    if (m_mode != Mode::Manual || m_context == nullptr) {
        std::memset(out, 0, frames * 2 * sizeof(int16_t));
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ThreadContext current(m_context);
    while (frames > 0) {
        ServiceBuffers();
        // 600 frames are mixed as 256, 256 and 88, with the buffers fed before each step.
        const unsigned step = std::min(frames, kManualStepFrames);
        alcRenderSamplesSOFT(m_device, out, static_cast<ALCsizei>(step));
        out += 2 * step;
        frames -= step;
    }
}

} // namespace platform::sound
