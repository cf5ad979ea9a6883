// The pieces the sign-in screens are drawn with: labels, panels, buttons, input fields and
// provider toggles made of the UI toolkit's components, placed by their centre relative to the
// centre of their parent (y up).
//
// Every control is worked by the mouse, by the software cursor and by a gaze dwell: the face
// carries a GazeUIButton whose trigger works the control, and the toolkit control that holds
// the interactivity (the Button, the Toggle) sits on a child without a graphic, out of the path
// a click bubbles up, so a click acts once. A control that is not interactable is drawn dimmed
// and takes neither clicks nor dwells. An input field takes the focus from a click or a dwell;
// then the keyboard types into it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentType.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Lumo::App::SignInWidgets {

inline const Color kPanel{0.10f, 0.12f, 0.16f, 0.97f};
inline const Color kButtonFace{0.22f, 0.42f, 0.70f, 1};
inline const Color kFieldFace{0.93f, 0.94f, 0.96f, 1};

// Stretches the object over its parent.
void Stretch(SceneObject& object);
// An object stretched over its parent, made inactive (a screen a menu state shows).
SceneObject& Screen(Engine& engine, SceneObject& parent, const std::string& name);

UI::Text& Label(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                Vector2 centre, Vector2 size, int fontSize = 22,
                UI::TextAnchor alignment = UI::TextAnchor::MiddleCenter);
UI::Image& Box(Engine& engine, SceneObject& parent, const std::string& name, Color color, Vector2 centre,
               Vector2 size, bool hitByRays = false);

// A button with its text; `action` (if any) runs when it is pressed while interactable.
UI::Button& Button(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                   Vector2 centre, Vector2 size, std::function<void()> action);

// A single-line field with a placeholder shown while it is empty.
UI::InputField& InputField(Engine& engine, SceneObject& parent, const std::string& name,
                           const std::string& placeholder, Vector2 centre, Vector2 size,
                           UI::ContentType contentType = UI::ContentType::Standard);

// A provider's choice: its picture and name on a face that switches the toggle on (a choice
// among several, so choosing again keeps it on).
UI::Toggle& ChoiceToggle(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                         std::shared_ptr<UI::Sprite> picture, Vector2 centre, Vector2 size);

}  // namespace Lumo::App::SignInWidgets
