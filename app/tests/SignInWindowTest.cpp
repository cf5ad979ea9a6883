// The sign-in screen in a window on a private X server, against the account server on
// loopback: the mouse clicks the e-mail field, the keyboard types the address, the same for the
// password, and a click on the sign-in button signs the viewer in and moves the menu on. The
// picture of the filled-in screen is kept as a test artefact (LUMO_TEST_ARTEFACTS, else the
// test's folder).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "accounts/UserCreds.h"
#include "accounts/UserManager.h"
#include "app/AccountServices.h"
#include "app/SignInScreens.h"
#include "app/ViewerMouseInputModule.h"
#include "app/WindowRun.h"
#include "app/tests/WindowTestSupport.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "menus/MenuStateManager.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/CredentialStore.h"
#include "platform/io/Files.h"
#include "platform/media/MediaBackends.h"
#include "platform/testing/AccountServer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::Testing {
namespace {

// Plays one sign-in through a live SDL window and checks it from both ends. SetUp prepares the
// shared state and one account, Open registers BuildScene and starts the player on it, and the
// helpers push SDL events into the window. Pushed events take effect as the player steps, so each
// helper runs frames after pushing. BuildScene fills screens_ and main_, which are of no use
// before the scene has loaded. The test then compares what the widgets hold, what was drawn, what
// the server received and what was logged.
constexpr const char* kSceneName = "SignIn";

// The player's scene works with pointers to members of this fixture (the gaze settings, the
// credential store) and its scene callback captures `this`, so the window must be gone before the
// fixture is.
class SignInWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it has to be asked for
        // here. TearDown still runs after a skip and meets an empty window_, whose reset does
        // nothing.
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings_ = WindowTestSettings(dir_);
        // The process-wide store now points at a member of this fixture. TearDown has to take the
        // pointer back before the member dies.
        IO::CredentialStore::SetCurrent(&credentials_);
        // The test types this address and password; the two must stay equal for the sign-in to
        // succeed.
        accounts_.AddUser("viewer@example.com", "Vera Viewer", "abc123");
    }
    // The window goes first, while the server, the credential store and the settings its scene was
    // built on still exist. What follows is process-wide state, put back so that the next test
    // does not start signed in or with this test's pointers.
    void TearDown() override {
        window_.reset();
        GazeUISettings::SetInstance(nullptr);
        Media::MediaBackends::SetVideoFactory({});
        IO::CredentialStore::SetCurrent(nullptr);
        IO::Application::Reset();
        UserCreds::JWT.clear();
        UserCreds::Email.clear();
    }

    // The menu canvas in front of the camera with the sign-in screens as the first state of
    // "Main" and an empty screen after them.
    void BuildScene(Engine& engine) {
        SceneObject& camera = engine.CreateObject("Main Camera");
        camera.AddComponent<UI::Camera>();
        SceneObject& reticle = engine.CreateObject("ViewerReticle", &camera);
        // A child of the camera, so the reticle keeps its place 5 units ahead of it, nearer than
        // the canvas at 6.6.
        reticle.transform.localPosition = {0, 0, 5};
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
        // Inactive while the component is added, so that its settings are in place by the time the
        // object becomes active. The canvas, the event system and the menu below are set up in the
        // same way.
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = gazeSettings_;
        gaze.SetActive(true);
        SceneObject& canvasObject = engine.CreateObject("MenuCanvas");
        canvasObject.SetActive(false);
        auto& canvas = canvasObject.AddComponent<UI::Canvas>();
        canvas.renderMode = UI::RenderMode::WorldSpace;
        canvas.worldCamera = camera.GetComponent<UI::Camera>();
        canvasObject.AddComponent<UI::GraphicRaycaster>();
        canvasObject.AddComponent<UI::RectTransform>().sizeDelta = {1280, 720};
        canvasObject.transform.localPosition = {0, 0, 6.6f};
        // At this scale the 1280 by 720 canvas measures 12.8 by 7.2 world units.
        canvasObject.transform.localScale = {0.01f, 0.01f, 0.01f};
        canvasObject.SetActive(true);
        SceneObject& events = engine.CreateObject("EventSystem");
        events.SetActive(false);
        events.AddComponent<UI::EventSystem>();
        events.AddComponent<App::ViewerMouseInputModule>().reticle = &reticle;
        events.SetActive(true);

        App::PlayerSettings settings;
        // The address is known only once the loopback server runs, so the services get settings of
        // their own. They are set up before the screens are built.
        settings.accountServerUrl = accounts_.BaseUrl();
        App::EnsureAccountServices(engine, settings);
        screens_ = App::BuildSignInScreens(engine, canvasObject);
        SceneObject& after = engine.CreateObject("AfterScreen", &canvasObject);
        after.SetActive(false);
        SceneObject& menuObject = engine.CreateObject("MainMenu");
        menuObject.SetActive(false);
        main_ = &menuObject.AddComponent<Menus::MenuStateManager>();
        main_->menuName = "Main";
        main_->initialState = "SignIn";
        // Nothing passes the name "Next" to the sign-in screens; its entry stands second in the
        // list, after the state the menu starts in.
        Menus::MainStateObjects signIn, next;
        signIn.state = "SignIn";
        signIn.stateObjects = {screens_.root};
        next.state = "Next";
        next.stateObjects = {&after};
        main_->mainStateObjects.push_back(std::move(signIn));
        main_->mainStateObjects.push_back(std::move(next));
        menuObject.SetActive(true);
    }

    // Expects rather than asserts, because a fatal assertion needs a function returning void. The
    // caller asserts on the result instead.
    bool Open() {
        App::WindowRunOptions options;
        options.installMediaBackends = false;
        options.firstScene = kSceneName;
        options.registerScenes = [this](Engine& engine, const App::PlayerSettings&) {
            // Registering stores the builder under the name given as firstScene; the two must
            // match for the player to start on this scene.
            engine.RegisterScene(kSceneName, [this](Engine& e) { BuildScene(e); });
        };
        std::string error;
        window_ = App::WindowedPlayer::Open(settings_, options, error);
        EXPECT_TRUE(window_) << error;
        return window_ != nullptr;
    }

    // Tests the condition before each frame and once more after the last, so a condition met by
    // the final frame still counts. A frame that reports false ends the wait as a failure.
    bool RunUntil(const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            if (!window_->Frame())
                return false;
        }
        return done();
    }

    // Where the middle of the object is drawn, in window pixels from the top left.
    std::pair<int, int> ScreenPointOf(SceneObject& object) {
        auto* camera = window_->engine().Find("Main Camera")->GetComponent<UI::Camera>();
        // Corners 0 and 2 are opposite ones, so half their sum is the middle of the rectangle
        // whatever its size.
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 screen = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        // The camera counts y upwards from the bottom and SDL downwards from the top. With a
        // window 720 high, y 0 would become 719 and y 719 would become 0.
        return {static_cast<int>(screen.x), kWindowHeight - 1 - static_cast<int>(screen.y)};
    }

    // Moves the mouse onto the object and clicks it, a frame per event.
    void ClickOn(SceneObject& object) {
        const auto [x, y] = ScreenPointOf(object);
        // The pointer itself is moved as well, so that asking SDL for the mouse position agrees
        // with the events pushed below.
        SDL_WarpMouseInWindow(window_->window().handle(), x, y);
        // Motion comes first so that the object is under the pointer before the press, and the
        // frame between press and release keeps them from arriving together.
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            if (type == SDL_MOUSEMOTION)
                SdlGl::Testing::PushMouseMotion(window_->window().handle(), x, y);
            else
                SdlGl::Testing::PushMouseButton(window_->window().handle(), type, x, y);
            window_->Frame();
        }
        for (int i = 0; i < 6; ++i) window_->Frame();
    }

    // Types the text as the keyboard's text events bring it.
    void TypeText(const std::string& text) {
        // The event holds the text in a fixed array with its terminating zero, hence less than and
        // not equal. The 18 characters of the test's address fit.
        ASSERT_LT(text.size(), sizeof(SDL_TextInputEvent::text));
        SdlGl::Testing::PushText(window_->window().handle(), text.c_str());
        for (int i = 0; i < 3; ++i) window_->Frame();
    }

    TempDir dir_;
    App::PlayerSettings settings_;
    // Kept in memory, so the test neither reads nor changes the credentials of the machine it runs
    // on.
    IO::CredentialStore credentials_{IO::CredentialStore::Backend::Memory};
    AccountServer accounts_;
    std::shared_ptr<GazeUISettings> gazeSettings_ = std::make_shared<GazeUISettings>();
    std::unique_ptr<App::WindowedPlayer> window_;
    App::SignInScreens screens_;
    Menus::MenuStateManager* main_ = nullptr;
};

TEST_F(SignInWindowTest, TypingTheEmailAndPasswordAndClickingSignInSignsTheViewerIn) {
    ASSERT_TRUE(Open());
    auto& login = screens_.login;
    ASSERT_TRUE(RunUntil([&] { return login.email->gameObject().activeInHierarchy(); }));
    // An active field may not have its final place yet; a few frames pass before its position is
    // turned into a click.
    for (int i = 0; i < 10; ++i) window_->Frame();

    ClickOn(login.email->gameObject());
    ASSERT_TRUE(login.email->isFocused()) << "the click did not focus the e-mail field";
    TypeText("viewer@example.com");
    EXPECT_EQ(login.email->text(), "viewer@example.com");
    ClickOn(login.password->gameObject());
    ASSERT_TRUE(login.password->isFocused());
    // One field has the keyboard at a time: had the e-mail field kept the focus, the password
    // would be typed into it.
    EXPECT_FALSE(login.email->isFocused());
    TypeText("abc123");
    EXPECT_EQ(login.password->text(), "abc123");

    // The filled-in screen: the field shows the address, the password only as asterisks.
    window_->CaptureNextFrame();
    window_->Frame();
    ASSERT_TRUE(window_->captured());
    const Media::Texture shot = *window_->captured();
    const char* artefacts = std::getenv("LUMO_TEST_ARTEFACTS");
    const std::string folder = artefacts ? artefacts : dir_.Str();
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(SdlGl::SavePng(shot, folder + "/sign-in-screen.png", error)) << error;
    // The text component holds what is drawn, while text() gives what was typed. For the password
    // they differ: six characters typed, six asterisks shown.
    auto* shownEmail = login.email->textComponent.Get();
    auto* shownPassword = login.password->textComponent.Get();
    EXPECT_EQ(shownEmail->text, "viewer@example.com");
    EXPECT_EQ(shownPassword->text, "******");
    // Dark text drawn inside the light e-mail field.
    const auto [fx, fy] = ScreenPointOf(login.email->gameObject());
    // The sample is 240 by 17 pixels, 4080 in all. Grey edge pixels of the letters count as
    // neither dark nor light, and the limits are set well below the total so that small changes in
    // font drawing do not matter.
    int dark = 0, light = 0;
    for (int x = fx - 120; x < fx + 120; ++x) {
        for (int y = fy - 8; y <= fy + 8; ++y) {
            // The picture's rows are addressed from the bottom, so the window's y is turned round
            // again.
            const Rgb p = At(shot, x, kWindowHeight - 1 - y);
            dark += p.r < 100 && p.g < 100 && p.b < 100 ? 1 : 0;
            light += p.r > 220 && p.g > 220 && p.b > 220 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 500) << "the field's face";
    EXPECT_GT(dark, 40) << "the typed address";

    // Capturing starts after the typing, so the checks below see the messages of the sign-in
    // itself.
    Log::LogCapture log;
    // The button's face (its parent) is what is drawn and hit.
    ClickOn(*login.signIn->gameObject().parent());
    // The request travels over a real socket, so the number of frames until the answer is not
    // fixed; the wait is bounded instead.
    ASSERT_TRUE(RunUntil([&] { return main_->State() == "Next"; }, 600)) << "the sign-in did not move the menu on";
    // A single request shows that one click sent the form once, and makes reading element 0 below
    // valid.
    ASSERT_EQ(accounts_.Requests().size(), 1u);
    EXPECT_EQ(accounts_.Requests()[0].fields,
              (AccountServer::Fields{{"email", "viewer@example.com"}, {"password", "abc123"}}));
    EXPECT_TRUE(UserManager::instance()->User().IsAuthenticated());
    EXPECT_TRUE(log.Contains("response: 200"));
    // The password must not turn up in any message logged during the sign-in.
    for (const auto& message : log.Messages()) EXPECT_EQ(message.find("abc123"), std::string::npos) << message;
}

}  // namespace
}  // namespace Lumo::Testing
