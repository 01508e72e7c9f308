/*
 * Reads the command line, starts SDL and the engine's systems, and drives frames until a quit
 * request or the frame limit. Init has to succeed before frames are run, since event handling and
 * drawing use the renderer it creates. A headless run replaces the window with an offscreen target
 * and the real clock with a fake one, but goes through the same StepFrame. SDL events are drained
 * at the start of a frame: pointer positions are converted to canvas coordinates for EventSystem,
 * while keys and text go to Input. The scene, overlay, audio and schedulers are process-wide, so
 * the destructor has to clear them as well as its own members.
 */
#include "engine/app/application.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <imgui.h>

#include <charconv>
#include <cstring>

#include "engine/app/scheduler.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/debug/debug_overlay.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/net/udp.h"
#include "engine/platform/app_events.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/video/video_player.h"

namespace engine {

std::optional<AppOptions> AppOptions::Parse(int argc, const char* const* argv, std::string* error) {
    AppOptions o;
    auto fail = [&](std::string msg) -> std::optional<AppOptions> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i on to the option's value, so the main loop does not read that value as an option
        // of its own. Gives null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value();
            int64_t n = -1;
            // Zero is accepted and means no limit in a windowed run; a headless run turns it into
            // one frame below.
            if (!v || std::from_chars(v, v + std::strlen(v), n).ec != std::errc{} || n < 0)
                return fail("--frames needs a whole number of frames");
            o.frames = n;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v || !*v) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--data-dir") {
            const char* v = value();
            if (!v || !*v) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else {
            return fail("unknown argument '" + std::string(a) + "'");
        }
    }
    if (o.headless && o.frames == 0) o.frames = 1;  // a headless run without a limit would never end
    // Nobody sees the frames of a headless run: only its screenshot is drawn.
    if (o.headless && o.screenshot.empty()) o.renderHeadless = false;
    return o;
}

Application::Application(AppOptions options) : options_(std::move(options)) {}

Application::~Application() {
    // Tokens stay zero until Init registers the listeners, so an Application whose Init failed
    // early, or was never called, takes this same path.
    if (focusToken_) platform::AppEvents::RemoveListener(focusToken_);
    if (pauseToken_) platform::AppEvents::RemoveListener(pauseToken_);
    Scene::Instance().Clear();
    net::Http::Shutdown();
    net::Udp::Shutdown();
    ResetSchedulersForTests();
    // The panel's callback holds this object's pointer, so it must not outlive the Application.
    if (enginePanel_) DebugOverlay::Instance().RemovePanel(enginePanel_);
    DebugOverlay::Instance().Shutdown();
    TextRenderer::Instance().Shutdown();
    audio::AudioSystem::Instance().Close();
    // The renderer goes before the window it was created for, and both go before SDL_Quit, which
    // closes the library they rely on.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlReady_) {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
}

void Application::RequestQuit(int exitCode) { platform::RequestQuit(exitCode); }

bool Application::quitRequested() const { return platform::QuitRequested(); }

bool Application::Init() {
    // A new run: a quit asked for by an earlier one (tests run several) is not this one's.
    platform::ClearQuitRequest();
    if (!options_.dataDir.empty()) {
        platform::SetDataDir(options_.dataDir);
        platform::DataDir();  // made now, so a bad folder shows up at start
    }
    // Stops SDL from also reporting mouse input as touches, which would deliver a click twice. The
    // reverse case, touches reported as mouse input, is filtered in HandleEvent.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without the video subsystem a headless run needs no display.
    Uint32 flags = options_.headless ? SDL_INIT_EVENTS | SDL_INIT_TIMER
                                     : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_Init(flags) != 0) {
        LogError(std::string("Application: SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so that the destructor shuts it down even if a later step of Init
    // fails.
    sdlReady_ = true;
    Vec2 canvas = Scene::Instance().canvasSize();
    if (options_.headless) {
        renderer_ = Renderer::CreateOffscreen(static_cast<int>(canvas.x), static_cast<int>(canvas.y));
        // Stays null in windowed runs; StepFrame takes a non-null pointer as the sign to advance
        // time itself.
        fakeClock_ = &Time::UseFakeClock();
        video::VideoPlayer::SetLockstep(true);  // frames follow the fake clock, not the worker's speed
    } else {
        int w = options_.windowWidth, h = options_.windowHeight;
        if (w <= 0 || h <= 0) {
            // Fits the window to 90% of the usable display height and takes the width from the
            // canvas shape. For a usable height of 1000 and a 1080 x 1920 canvas this gives 506 x
            // 900. If the display cannot be queried or reports under 400, the height of 1067 gives
            // a window 960 high.
            SDL_Rect usable{0, 0, 540, 960};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h < 400) usable.h = 1067;
            h = static_cast<int>(usable.h * 0.9);
            w = static_cast<int>(h * canvas.x / canvas.y);
        }
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            LogError(std::string("Application: cannot open a window: ") + SDL_GetError());
            return false;
        }
        renderer_ = Renderer::CreateForWindow(window_, options_.vsync);
        // An overlay that does not start is no error: the run goes on without the engine panel. A
        // null renderer is caught by the check after this branch.
        if (renderer_ && DebugOverlay::Instance().Init(window_, renderer_->sdl())) {
            enginePanel_ = DebugOverlay::Instance().AddPanel("Engine", [this] {
                int nodes = 0;
                Scene::Instance().VisitActive([&](Node&) { ++nodes; });
                ImGui::Text("frame %lld  %.1f fps", static_cast<long long>(Time::frameCount()),
                            Time::unscaledDeltaTime() > 0 ? 1.0 / Time::unscaledDeltaTime() : 0.0);
                ImGui::Text("active nodes %d  draw calls %d", nodes, renderer_->drawCallsLastFrame());
            });
        }
        Time::SetClock(std::make_shared<RealClock>());
        // Headless runs keep the silent backend.
        audio::AudioSystem::Instance().Open();
    }
    if (!renderer_) return false;
    renderer_->SetCanvasSize(canvas);
    focusToken_ = platform::AppEvents::AddFocusListener([](bool f) { Scene::Instance().BroadcastFocus(f); });
    pauseToken_ = platform::AppEvents::AddPauseListener([](bool p) { Scene::Instance().BroadcastPause(p); });
    return true;
}

int Application::Run() {
    if (!renderer_) return 1;
    while (!platform::QuitRequested()) {
        StepFrame();
        // Tested after the frame, so a limit of 1 still runs one frame. The count includes frames
        // stepped directly before Run was called.
        if (options_.frames > 0 && framesRun_ >= options_.frames) break;
        if (!options_.headless) {
            // Hold 60 fps when vsync is off or faster than 60 Hz.
            double now = Time::realtimeSinceStartup();
            // nextFrameAt_ is the time the next frame is due. Moving it by a fixed step, not from
            // the current time, keeps small sleep errors from adding up: a frame due at 1.000 s
            // that ends at 1.010 s leaves about 6.7 ms to wait. On the first frame, or when more
            // than one frame late, it restarts from now, so a long stall is not followed by a
            // burst of frames catching up.
            if (nextFrameAt_ == 0 || now > nextFrameAt_ + kFrameSeconds) nextFrameAt_ = now;
            nextFrameAt_ += kFrameSeconds;
            double wait = nextFrameAt_ - Time::realtimeSinceStartup();
            // The wait is cut to whole milliseconds, so the sleep asked for does not run past the
            // due time; the fraction is made up by later frames.
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    const int code = platform::ExitCode();
    // A nonzero code from the quit request wins over the screenshot failure.
    if (!options_.screenshot.empty() && !SaveScreenshot(options_.screenshot) && code == 0) return 2;
    return code;
}

bool Application::SaveScreenshot(const std::string& file) {
    if (!renderer_) return false;
    // The last frame was presented; draw it again without the overlay for the file.
    renderer_->BeginFrame();
    renderer_->DrawScene(Scene::Instance());
    return renderer_->SaveScreenshot(file);
}

void Application::StepFrame() {
    Scene& scene = Scene::Instance();
    // Comes before polling, so that the key and button changes polled next count for this frame.
    Input::BeginFrame();
    PollEvents();
    EventSystem::Instance().ProcessPending(scene);
    // The step does not depend on how long the frame really took: 60 headless frames are one
    // second of game time on a fast or a slow machine.
    if (fakeClock_) fakeClock_->Advance(kFrameSeconds);
    Time::BeginFrame();
    // May run no times or several, depending on how much time the frame covers.
    for (int i = 0; i < Time::fixedStepsThisFrame(); ++i) scene.FixedUpdate();
    scene.Update();
    TickSchedulers();
    scene.LateUpdate();
    if (onFrame) onFrame();
    // Waits until LateUpdate and onFrame are done, so nodes marked for destruction stay valid for
    // this frame's code, yet are gone before drawing.
    scene.FlushDestroyed();
    if (!options_.headless || options_.renderHeadless) Render();
    ++framesRun_;
    if (options_.quitOnEscape && Input::GetKeyDown(Key::Escape)) platform::RequestQuit();
}

void Application::Render() {
    // The overlay draws straight onto the target: the scene under it is drawn whole, and once more
    // in the frame after it.
    const bool overlay = DebugOverlay::Instance().initialized() && DebugOverlay::Instance().visible;
    if (overlay) renderer_->Invalidate();
    renderer_->BeginFrame();
    renderer_->DrawScene(Scene::Instance());
    // Pushes the scene's draws out before the overlay draws onto the same target, so that the
    // overlay ends up on top.
    renderer_->Flush();
    DebugOverlay::Instance().Render();
    if (overlay) renderer_->Invalidate();
    renderer_->EndFrame();
}

void Application::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Application::HandleEvent(const SDL_Event& e) {
    // Runs ahead of the overlay and the quit check, so application listeners also get events that
    // go no further here.
    platform::AppEvents::HandleSdlEvent(e);
    if (e.type == SDL_QUIT) {
        platform::RequestQuit();
        return;
    }
    // An event the overlay claims stops here, so a click on a debug panel does not also reach the
    // game.
    if (DebugOverlay::Instance().ProcessEvent(e)) return;
    const CanvasScaler& sc = renderer_->scaler();
    // Window points -> output pixels (they differ on high-density displays).
    auto toCanvas = [&](float wx, float wy) {
        int ww = 1, wh = 1;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        // With a window 400 points wide on an 800 pixel target, kx is 2 and x = 100 becomes pixel
        // 200 before the canvas conversion. The max avoids dividing by a zero window size.
        float kx = static_cast<float>(sc.targetWidth()) / static_cast<float>(std::max(ww, 1));
        float ky = static_cast<float>(sc.targetHeight()) / static_cast<float>(std::max(wh, 1));
        return sc.WindowToCanvas({wx * kx, wy * ky});
    };
    EventSystem& es = EventSystem::Instance();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats are dropped, so holding a key gives one press and one release.
            if (!e.key.repeat) Input::OnKey(Input::FromSdlKeycode(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Input::OnTextInput(e.text.text);
            break;
        case SDL_TEXTEDITING:
            Input::OnTextEditing(e.edit.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
            // Buttons other than left and right, the extra side buttons included, all count as 2.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The left button reaches the polled state through the event system, in event order.
            if (button == 0) down ? es.InjectPointerDown(p) : es.InjectPointerUp(p);
            else Input::OnMouseButton(button, down);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            es.InjectPointerMove(toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window, so they are multiplied up to
            // window points, the unit toCanvas expects.
            int ww = sc.targetWidth(), wh = sc.targetHeight();
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            Vec2 p = toCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
            // Finger ids are 64 bits wide; keeping the low 30 makes them fit an int and never turn
            // negative.
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
            if (e.type == SDL_FINGERDOWN) es.InjectPointerDown(p, id);
            if (e.type == SDL_FINGERUP) es.InjectPointerUp(p, id);
            if (e.type == SDL_FINGERMOTION) es.InjectPointerMove(p, id);
            break;
        }
        case SDL_WINDOWEVENT:
            // A button held while the window loses focus would otherwise stay pressed.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) es.InjectPointerCancel();
            break;
        default:
            break;
    }
}

}  // namespace engine
