// The account client and the user holder that the sign-in screens and the interests uploader
// need, made once per run from the settings' account servers.
//
// The client is pointed by an APISwitcher: inside the authoring tool (its editor and the
// preview it runs the player's scenes in) at `[accounts] editorServerUrl`, everywhere else at
// `[accounts] serverUrl`.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo::App {

// Makes the account client and the user holder (initialised) when none lives; both stay for
// the run.
void EnsureAccountServices(Engine& engine, const PlayerSettings& settings);

// Whether the engine runs inside the authoring tool: its editor is up, or the scene being built
// is the tool's preview (the editor scene is gone by then).
bool InsideAuthoringTool(const Engine& engine);

}  // namespace Lumo::App
