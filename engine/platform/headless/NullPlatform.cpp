/*
 * Keeps a surface size and a null renderer and nothing more: Open stores the size, publishes the
 * renderer through Graphics and installs Input. Polling always reports the run as open, so its end
 * has to come from the step function.
 */
#include "engine/platform/headless/NullPlatform.h"

#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"

namespace engine {

namespace {

class NullPlatform final : public Platform {
public:
    bool Open(const PlatformOptions& o, std::string*) override {
        _width = o.width;
        _height = o.height;
        _backend = std::make_unique<NullBackend>();
        Graphics::SetBackend(_backend.get());
        Input::Install();
        return true;
    }
    bool PollEvents() override { return true; }  // nothing arrives but scripted input
    void GetDrawableSize(int* w, int* h) const override {
        *w = _width;
        *h = _height;
    }
    void Present() override {}
    bool showsFrames() const override { return false; }
    RenderBackend* renderBackend() override { return _backend.get(); }
    void Close() override {
        // The global pointer is cleared only while it still names this backend, and before the
        // object behind it is freed.
        if (Graphics::backend() == _backend.get()) Graphics::SetBackend(nullptr);
        _backend.reset();
    }

private:
    int _width = 0, _height = 0;
    std::unique_ptr<NullBackend> _backend;
};

}  // namespace

std::unique_ptr<Platform> CreateNullPlatform() {
    return std::make_unique<NullPlatform>();
}

}  // namespace engine
