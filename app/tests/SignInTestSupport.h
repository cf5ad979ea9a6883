// The sign-in screens as a menu scene holds them, on the virtual clock against the account
// server on loopback: the "Main" menu with the sign-in screens, the provider screen and a
// screen after them, driven as a viewer drives them (typing into the fields, working the
// buttons through their gaze buttons, which is also the path of a mouse click).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/UserCreds.h"
#include "accounts/screens/InputValidator.h"
#include "accounts/tests/AccountsTestSupport.h"
#include "app/AccountServices.h"
#include "app/SignInScreens.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "menus/MenuStateManager.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/input/InputState.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::Testing {

inline constexpr const char* kSignInState = "SignIn";
inline constexpr const char* kProviderState = "Provider";
inline constexpr const char* kAfterState = "Playlists";

class SignInFixture : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        InputState::Current().Reset();
        Build();
    }
    void TearDown() override {
        input_.reset();
        engine_.reset();
        GazeUISettings::SetInstance(nullptr);
        InputState::Current().Reset();
        UserCreds::JWT.clear();
        UserCreds::Email.clear();
        UserCreds::Pass.clear();
        Menus::InputValidator::passwordCache.clear();
        AccountsFixture::TearDown();
    }

    // A new run on the same files: a fresh engine with its own services and screens.
    void Restart() {
        input_.reset();
        engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        api_ = MakeApi();
        Build();
    }

    virtual App::SignInScreensOptions Options() { return {}; }

    void Build() {
        input_ = std::make_unique<Headless::HeadlessInput>(*engine_);
        App::PlayerSettings settings;
        settings.accountServerUrl = server_.BaseUrl();
        App::EnsureAccountServices(*engine_, settings);
        SceneObject& gaze = engine_->CreateObject("GazeUIManager");
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = gazeSettings_;
        gaze.SetActive(true);
        engine_->CreateObject("EventSystem").AddComponent<UI::EventSystem>();
        SceneObject& canvas = engine_->CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        canvas.AddComponent<UI::RectTransform>().sizeDelta = {1280, 720};
        screens_ = App::BuildSignInScreens(*engine_, canvas, Options());
        after_ = &engine_->CreateObject("AfterScreen", &canvas);
        after_->SetActive(false);

        SceneObject& menuObject = engine_->CreateObject("MainMenu");
        menuObject.SetActive(false);
        main_ = &menuObject.AddComponent<Menus::MenuStateManager>();
        main_->menuName = "Main";
        main_->initialState = kSignInState;
        for (auto [name, object] : {std::pair{kSignInState, screens_.root},
                                    std::pair{kProviderState, screens_.providerScreen},
                                    std::pair{kAfterState, after_}}) {
            Menus::MainStateObjects state;
            state.state = name;
            state.stateObjects = {object};
            if (object == after_)
                state.stateObjects.push_back(screens_.providerBadge);
            main_->mainStateObjects.push_back(std::move(state));
        }
        menuObject.SetActive(true);
        engine_->RunFrames(2);
    }

    // Works the button as a click or a dwell does: through the gaze button on its face.
    void Click(UI::Button& button) {
        ASSERT_TRUE(button.IsInteractable()) << button.gameObject().parent()->name();
        auto* gaze = button.gameObject().parent()->GetComponent<GazeUIButton>();
        ASSERT_TRUE(gaze);
        gaze->OnGazeEnter();
        gaze->OnGazeTrigger();
        engine_->RunFrames(4);
        gaze->OnGazeExit();
        engine_->Frame();
    }

    // Focuses the field through its gaze button, types the text on the keyboard and presses
    // Return.
    void Type(UI::InputField& field, const std::string& text) {
        auto* gaze = field.GetComponent<GazeUIButton>();
        ASSERT_TRUE(gaze);
        gaze->OnGazeEnter();
        gaze->OnGazeTrigger();
        engine_->RunFrames(4);
        gaze->OnGazeExit();
        ASSERT_TRUE(field.isFocused()) << field.gameObject().name();
        input_->TypeText(text);
        engine_->Frame();
        input_->TapKey(Key::Return);
        engine_->RunFrames(2);
        ASSERT_FALSE(field.isFocused());
    }
    void Retype(UI::InputField& field, const std::string& text) {
        field.SetText("");
        Type(field, text);
    }

    const std::string& AuthState() const { return screens_.authMenu->State(); }
    std::string UserFile() const { return dataRoot_ + "/users/user.json"; }

    std::shared_ptr<GazeUISettings> gazeSettings_ = std::make_shared<GazeUISettings>();
    std::unique_ptr<Headless::HeadlessInput> input_;
    App::SignInScreens screens_;
    Menus::MenuStateManager* main_ = nullptr;
    SceneObject* after_ = nullptr;
};

}  // namespace Lumo::Testing
