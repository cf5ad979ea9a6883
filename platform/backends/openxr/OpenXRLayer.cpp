/*
 * Connects the player to a headset through OpenXR, drawing with the window's own GLX context.
 * Create() makes the instance and finds the headset, StartSession() adds the session, its space
 * and one swapchain per eye, and EndSession() takes those down again. PollEvents() hands state
 * changes to EnterState(), which alone sets running_ to true, and RenderFrame() does nothing until
 * then. StartSession() and the drawing need the GL context to be current. Poses are turned into
 * scene axes for drawing, but go back to the compositor as the runtime gave them.
 */
#include "platform/backends/openxr/OpenXRLayer.h"

#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backends/sdl_gl/Gl.h"
#include "platform/core/Log.h"

// The GLX binding needs the X11 and GLX types; they come last because X11's macros (None,
// Bool, Status) would clash with names above.
#include <GL/glx.h>
#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr_platform.h>
// Nothing below uses X11's None; our own StereoEyes::None does.
#undef None

namespace Lumo::XR::OpenXR {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// The result's name; without an instance the runtime cannot be asked, so the header's own list
// answers.
std::string ResultText(XrInstance instance, XrResult result) {
    char text[XR_MAX_RESULT_STRING_SIZE] = {};
    if (instance != XR_NULL_HANDLE && XR_SUCCEEDED(xrResultToString(instance, result, text))) return text;
    switch (result) {
// Each name in the header's list becomes a case returning its own spelling, such as
// "XR_ERROR_RUNTIME_UNAVAILABLE". A code the list lacks comes out as its number, as in "XrResult
// -9999".
#define LUMO_XR_RESULT_NAME(name, value) \
    case name:                           \
        return #name;
        XR_LIST_ENUM_XrResult(LUMO_XR_RESULT_NAME)
#undef LUMO_XR_RESULT_NAME
        default:
            return "XrResult " + std::to_string(static_cast<int>(result));
    }
}

// OpenXR is right-handed with -z ahead; the scene is left-handed with +z ahead. Mirroring z
// maps one onto the other.
Vector3 ToScene(const XrVector3f& v) { return {v.x, v.y, -v.z}; }
// A mirror also reverses the sense of rotation, so x and y change sign while z and w stay. A turn
// of 30 degrees about y, (0, 0.259, 0, 0.966), becomes (0, -0.259, 0, 0.966).
Quaternion ToScene(const XrQuaternionf& q) { return {-q.x, -q.y, q.z, q.w}; }

// An OpenXR input or output structure: zeroed, with its type set.
template <class T>
T Make(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

bool HasExtension(const std::vector<XrExtensionProperties>& extensions, const char* name) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [name](const XrExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

}  // namespace

// Returns null with the reason in `error` when a step fails. A half-made layer is then destroyed
// by its unique_ptr, and the destructor gives back the instance if there is one.
std::unique_ptr<OpenXRLayer> OpenXRLayer::Create(std::string& error) {
    uint32_t count = 0;
    XrResult result = xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr);
    if (XR_FAILED(result)) {
        error = "no OpenXR runtime is installed (" + ResultText(XR_NULL_HANDLE, result) + ")";
        return nullptr;
    }
    // OpenXR lists are read in two calls, here and below: capacity 0 asks for the count, the
    // second call fills the array. The elements must carry their type before that second call,
    // hence the fill from Make().
    std::vector<XrExtensionProperties> extensions(count, Make<XrExtensionProperties>(XR_TYPE_EXTENSION_PROPERTIES));
    xrEnumerateInstanceExtensionProperties(nullptr, count, &count, extensions.data());
    if (!HasExtension(extensions, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) {
        error = "the OpenXR runtime cannot draw with OpenGL (no " XR_KHR_OPENGL_ENABLE_EXTENSION_NAME ")";
        return nullptr;
    }

    std::unique_ptr<OpenXRLayer> layer(new OpenXRLayer());
    std::vector<const char*> enabled{XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    // The refresh rate extension is optional. Asking for an extension the runtime lacks makes
    // xrCreateInstance() fail, so it is enabled only when listed.
    layer->hasRefreshRateExtension_ = HasExtension(extensions, XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME);
    if (layer->hasRefreshRateExtension_) enabled.push_back(XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME);

    auto info = Make<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    // The structure is zeroed and one byte is held back, so the name stays terminated even if it
    // is cut.
    std::strncpy(info.applicationInfo.applicationName, "lumo-player", XR_MAX_APPLICATION_NAME_SIZE - 1);
    std::strncpy(info.applicationInfo.engineName, "lumo", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    info.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    info.enabledExtensionNames = enabled.data();
    result = xrCreateInstance(&info, &layer->instance_);
    if (XR_FAILED(result)) {
        // Null keeps the destructor from destroying an instance that was never made.
        layer->instance_ = XR_NULL_HANDLE;
        error = result == XR_ERROR_RUNTIME_UNAVAILABLE || result == XR_ERROR_RUNTIME_FAILURE
                    ? "no OpenXR runtime is installed (" + ResultText(XR_NULL_HANDLE, result) + ")"
                    : "the OpenXR runtime refused to start (" + ResultText(XR_NULL_HANDLE, result) + ")";
        return nullptr;
    }

    auto systemInfo = Make<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    result = xrGetSystem(layer->instance_, &systemInfo, &layer->system_);
    if (XR_FAILED(result)) {
        error = "no headset is connected (" + ResultText(layer->instance_, result) + ")";
        return nullptr;
    }
    if (layer->hasRefreshRateExtension_) {
        // Extension functions are fetched through the instance rather than linked. A failed lookup
        // leaves its pointer untouched, and hasDisplay() checks all three before one is called.
        auto lookup = [&](const char* name, auto& fn) {
            PFN_xrVoidFunction f = nullptr;
            if (XR_SUCCEEDED(xrGetInstanceProcAddr(layer->instance_, name, &f)))
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
        };
        lookup("xrEnumerateDisplayRefreshRatesFB", layer->refresh_.enumerate);
        lookup("xrGetDisplayRefreshRateFB", layer->refresh_.get);
        lookup("xrRequestDisplayRefreshRateFB", layer->refresh_.request);
    }
    return layer;
}

// The session is a child of the instance, so it goes first.
OpenXRLayer::~OpenXRLayer() {
    EndSession();
    if (instance_ != XR_NULL_HANDLE) xrDestroyInstance(instance_);
}

// Expects the window's GL context to be current on the calling thread. On failure `error` holds
// the reason and no session is left behind. On success the session exists but does not run yet:
// that waits for the READY state in EnterState().
bool OpenXRLayer::StartSession(std::string& error) {
    // The runtime must be asked for its OpenGL needs before a session may be made.
    PFN_xrGetOpenGLGraphicsRequirementsKHR requirementsFn = nullptr;
    xrGetInstanceProcAddr(instance_, "xrGetOpenGLGraphicsRequirementsKHR",
                          reinterpret_cast<PFN_xrVoidFunction*>(&requirementsFn));
    auto requirements = Make<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    if (!requirementsFn || XR_FAILED(requirementsFn(instance_, system_, &requirements))) {
        error = "the OpenXR runtime gives no OpenGL requirements";
        return false;
    }

    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!display || !context) {
        error = "the window has no GLX context to share with the headset";
        return false;
    }
    int configId = 0;
    glXQueryContext(display, context, GLX_FBCONFIG_ID, &configId);
    // Looks up the very framebuffer config the current context was made with, because the binding
    // names context and config together. The list ends in a plain 0, as None is undefined above.
    const int attributes[] = {GLX_FBCONFIG_ID, configId, 0};
    int configs = 0;
    GLXFBConfig* config = glXChooseFBConfig(display, DefaultScreen(display), attributes, &configs);
    auto binding = Make<XrGraphicsBindingOpenGLXlibKHR>(XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR);
    binding.xDisplay = display;
    binding.glxFBConfig = configs > 0 ? config[0] : nullptr;
    binding.glxDrawable = glXGetCurrentDrawable();
    binding.glxContext = context;
    auto sessionInfo = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    // The runtime finds the GL context through this chain, so the binding must live until
    // xrCreateSession() returns.
    sessionInfo.next = &binding;
    sessionInfo.systemId = system_;
    XrResult result = xrCreateSession(instance_, &sessionInfo, &session_);
    // The array belongs to the caller, so it is freed whether or not the session was made.
    if (config) XFree(config);
    if (XR_FAILED(result)) {
        session_ = XR_NULL_HANDLE;
        error = "the headset session could not be opened (" + ResultText(instance_, result) + ")";
        return false;
    }

    auto spaceInfo = Make<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    // LOCAL space has its origin near the head's starting place, with y up. Head poses are located
    // in it and the eye images are submitted in it.
    spaceInfo.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    // A zeroed quaternion is no valid rotation; w = 1 makes it the identity.
    spaceInfo.poseInReferenceSpace.orientation.w = 1;
    xrCreateReferenceSpace(session_, &spaceInfo, &space_);

    uint32_t viewCount = 0;
    xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &viewCount,
                                      nullptr);
    std::vector<XrViewConfigurationView> views(viewCount, Make<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, viewCount,
                                      &viewCount, views.data());

    uint32_t formatCount = 0;
    xrEnumerateSwapchainFormats(session_, 0, &formatCount, nullptr);
    std::vector<int64_t> formats(formatCount);
    xrEnumerateSwapchainFormats(session_, formatCount, &formatCount, formats.data());
    if (formats.empty()) {
        error = "the headset offers no swapchain format";
        EndSession();
        return false;
    }
    // The sphere writes display values as they are, so a linear 8-bit format fits; else the
    // runtime's first choice.
    const int64_t format = std::find(formats.begin(), formats.end(), GL_RGBA8) != formats.end() ? GL_RGBA8 : formats[0];

    for (const XrViewConfigurationView& view : views) {
        Eye eye;
        eye.width = static_cast<int>(view.recommendedImageRectWidth);
        eye.height = static_cast<int>(view.recommendedImageRectHeight);
        auto chainInfo = Make<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
        chainInfo.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT;
        chainInfo.format = format;
        chainInfo.sampleCount = 1;
        chainInfo.width = view.recommendedImageRectWidth;
        chainInfo.height = view.recommendedImageRectHeight;
        chainInfo.faceCount = 1;
        chainInfo.arraySize = 1;
        chainInfo.mipCount = 1;
        // An eye joins eyes_ only once its swapchain exists, so EndSession() here destroys the
        // chains made for earlier eyes and never sees the failed one.
        if (XR_FAILED(xrCreateSwapchain(session_, &chainInfo, &eye.swapchain))) {
            error = "the headset's eye images could not be made";
            EndSession();
            return false;
        }
        uint32_t imageCount = 0;
        xrEnumerateSwapchainImages(eye.swapchain, 0, &imageCount, nullptr);
        std::vector<XrSwapchainImageOpenGLKHR> images(imageCount, Make<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
        xrEnumerateSwapchainImages(eye.swapchain, imageCount, &imageCount,
                                   reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data()));
        // These texture names belong to the swapchain and go with it; EndSession() must not delete
        // them itself.
        for (const auto& image : images) eye.images.push_back(image.image);
        eyes_.push_back(std::move(eye));
    }
    // One framebuffer serves both eyes: DrawEyes() attaches the acquired image to it each time.
    glGenFramebuffers(1, &framebuffer_);
    return true;
}

// Does nothing without a session, so the destructor, a failed StartSession() and EnterState() may
// all call it, even repeatedly. Swapchains and space are children of the session and go before it.
// The GL context must still be current for the framebuffer to be deleted.
void OpenXRLayer::EndSession() {
    if (session_ == XR_NULL_HANDLE) return;
    if (running_) xrEndSession(session_);
    running_ = false;
    for (Eye& eye : eyes_) xrDestroySwapchain(eye.swapchain);
    eyes_.clear();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    if (space_ != XR_NULL_HANDLE) xrDestroySpace(space_);
    space_ = XR_NULL_HANDLE;
    xrDestroySession(session_);
    session_ = XR_NULL_HANDLE;
}

void OpenXRLayer::PollEvents() {
    if (instance_ == XR_NULL_HANDLE) return;
    auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    // Compared with XR_SUCCESS on purpose: an empty queue answers XR_EVENT_UNAVAILABLE, which also
    // counts as a success code, so XR_SUCCEEDED() would never end the loop.
    while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
        if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
            EnterState(reinterpret_cast<const XrEventDataSessionStateChanged&>(event).state);
        } else if (event.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
            Log::Warning("OpenXR: the runtime is going away; the player goes on flat");
            // Losing the instance is handled like losing the session, so both take the same way
            // out: the session is ended and exitRequested_ is set.
            EnterState(XR_SESSION_STATE_LOSS_PENDING);
        }
        // xrPollEvent() overwrote the type with that of the event, and the next call needs the
        // buffer type again.
        event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    }
}

void OpenXRLayer::EnterState(XrSessionState state) {
    Log::Info(std::string("OpenXR session ") + SessionStateName(state));
    // READY is the runtime's leave to begin. If xrBeginSession() fails, running_ stays false and
    // RenderFrame() submits nothing.
    if (state == XR_SESSION_STATE_READY && session_ != XR_NULL_HANDLE && !running_) {
        auto begin = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
        begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        running_ = XR_SUCCEEDED(xrBeginSession(session_, &begin));
    } else if (state == XR_SESSION_STATE_STOPPING && running_) {
        // Only the running part ends here. Session and swapchains are kept, so a later READY can
        // begin it again.
        xrEndSession(session_);
        running_ = false;
    }
    // The mount change is told after the session's own bookkeeping, so listeners see it done.
    const MountChange change = presence_.Enter(state);
    if (state == XR_SESSION_STATE_EXITING || state == XR_SESSION_STATE_LOSS_PENDING) {
        exitRequested_ = true;
        EndSession();
    }
    if (change == MountChange::Mounted) onMounted.Raise();
    if (change == MountChange::Unmounted) onUnmounted.Raise();
}

// Returns true only when eye images went to the headset. A frame that has begun must also be
// ended, so past xrBeginFrame() each path reaches xrEndFrame(), drawn or not. xrWaitFrame() may
// block, which paces the caller to the headset.
bool OpenXRLayer::RenderFrame(const SdlGl::ViewProjection& base, StereoEyes eyes, const DrawEye& drawEye) {
    if (!running_) return false;
    auto frame = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
    if (XR_FAILED(xrWaitFrame(session_, nullptr, &frame))) return false;
    if (XR_FAILED(xrBeginFrame(session_, nullptr))) return false;

    std::vector<XrCompositionLayerProjectionView> views;
    // The tests run left to right, so no swapchain image is touched when the runtime wants no
    // picture, the layer is off or no eye is asked for.
    const bool drawn = frame.shouldRender && enabled() && eyes != StereoEyes::None &&
                       DrawEyes(frame.predictedDisplayTime, base, eyes, drawEye, views);
    auto projection = Make<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
    projection.space = space_;
    projection.viewCount = static_cast<uint32_t>(views.size());
    // The layer only points into `views`, which must therefore stay unchanged until xrEndFrame()
    // has returned.
    projection.views = views.data();
    const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&projection)};
    auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
    end.displayTime = frame.predictedDisplayTime;
    end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // DrawEyes() can fail after adding the first eye to `views`, so the layer count follows
    // `drawn`, not the size of the list. Zero layers still end the frame properly.
    end.layerCount = drawn ? 1 : 0;
    end.layers = drawn ? layers : nullptr;
    xrEndFrame(session_, &end);
    return drawn;
}

// Draws each eye into its next swapchain image and adds to `out` what the compositor needs to show
// it. `out` is complete only when the result is true.
bool OpenXRLayer::DrawEyes(XrTime displayTime, const SdlGl::ViewProjection& base, StereoEyes eyes, const DrawEye& drawEye,
                           std::vector<XrCompositionLayerProjectionView>& out) {
    auto locate = Make<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
    locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locate.displayTime = displayTime;
    locate.space = space_;
    auto viewState = Make<XrViewState>(XR_TYPE_VIEW_STATE);
    std::vector<XrView> located(eyes_.size(), Make<XrView>(XR_TYPE_VIEW));
    uint32_t count = 0;
    // The loop below indexes eyes_ and `located` together, so their counts must agree. Without a
    // valid orientation there is no direction to draw in.
    if (XR_FAILED(xrLocateViews(session_, &locate, &viewState, static_cast<uint32_t>(located.size()), &count,
                                located.data())) ||
        count != eyes_.size() || !(viewState.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT))
        return false;

    // Takes the stored heading back out of the head's rotation: with recenterYaw_ at 30, a head
    // still turned by 30 looks straight along the base view.
    const Quaternion recenter = Quaternion::Euler(0, -recenterYaw_, 0);
    for (uint32_t i = 0; i < count; ++i) {
        Eye& eye = eyes_[i];
        const XrFovf& fov = located[i].fov;
        // Drawn with the symmetric frustum that holds the eye's own, and handed to the
        // compositor as such: the sphere renderer projects symmetrically.
        const float tanH = std::max(std::tan(fov.angleRight), std::tan(-fov.angleLeft));
        const float tanV = std::max(std::tan(fov.angleUp), std::tan(-fov.angleDown));
        const Quaternion head = ToScene(located[i].pose.orientation);
        // Kept before recentering is applied, so Recenter() stores a heading in the headset's own
        // space and repeated calls do not add up.
        if (i == 0) lastHeadYaw_ = head.EulerAngles().y;
        SdlGl::ViewProjection view = base;
        view.rotation = base.rotation * recenter * head;
        // The head's offset is turned by the same rotations as its direction, so leaning forward
        // moves the view forward whichever way the base faces.
        view.position = base.position + base.rotation.Rotate(recenter.Rotate(ToScene(located[i].pose.position)));
        // The field of view is vertical and in degrees. An eye reaching 45 degrees left, 40 right
        // and 30 up and down has tanH = 1 and tanV = 0.577: a field of view of 60 and an aspect of
        // 1.73.
        view.fieldOfView = 2 * std::atan(tanV) * kRadToDeg;
        view.aspect = tanH / tanV;

        uint32_t index = 0;
        auto acquire = Make<XrSwapchainImageAcquireInfo>(XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO);
        if (XR_FAILED(xrAcquireSwapchainImage(eye.swapchain, &acquire, &index))) return false;
        auto wait = Make<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
        // The compositor may still be reading the acquired image, so drawing has to wait until it
        // lets go.
        wait.timeout = XR_INFINITE_DURATION;
        xrWaitSwapchainImage(eye.swapchain, &wait);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eye.images[index], 0);
        // Eye 0 is the left one and eye 1 the right, the order of the primary stereo views. The
        // eye not wanted is still cleared to black and submitted, because the projection layer
        // needs both views and the image may hold an older picture.
        const bool wanted = eyes == StereoEyes::Both || (i == 0 && eyes == StereoEyes::Left) ||
                            (i == 1 && eyes == StereoEyes::Right);
        if (wanted) {
            drawEye(view, eye.width, eye.height);
        } else {
            glViewport(0, 0, eye.width, eye.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Unbound before the release, as the image may not be drawn to afterwards; later drawing
        // goes to the window again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        auto release = Make<XrSwapchainImageReleaseInfo>(XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO);
        xrReleaseSwapchainImage(eye.swapchain, &release);

        auto submitted = Make<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
        // This is the pose as located, without recentering or base view. The compositor corrects
        // for head movement in space_, where only the tracked pose fits.
        submitted.pose = located[i].pose;
        // The angles must match the frustum drawn, not the eye's own. In the example above they
        // are -45, 45, 30 and -30 degrees, given in radians.
        submitted.fov = {-std::atan(tanH), std::atan(tanH), std::atan(tanV), -std::atan(tanV)};
        submitted.subImage.swapchain = eye.swapchain;
        submitted.subImage.imageRect = {{0, 0}, {eye.width, eye.height}};
        out.push_back(submitted);
    }
    return true;
}

// Makes the heading of the last located view the new straight ahead. Only yaw is taken, so the
// horizon stays level.
void OpenXRLayer::Recenter() {
    FlatVRLayer::Recenter();
    recenterYaw_ = lastHeadYaw_;
}

// Rates can be read and set only with a session and all three extension functions, so the methods
// below ask this first.
bool OpenXRLayer::hasDisplay() const {
    return session_ != XR_NULL_HANDLE && refresh_.enumerate && refresh_.get && refresh_.request;
}

// Gives 0 when the rate cannot be asked for.
float OpenXRLayer::displayFrequency() const {
    float hz = 0;
    if (hasDisplay()) refresh_.get(session_, &hz);
    return hz;
}

std::vector<float> OpenXRLayer::displayFrequenciesAvailable() const {
    if (!hasDisplay()) return {};
    uint32_t count = 0;
    refresh_.enumerate(session_, 0, &count, nullptr);
    std::vector<float> rates(count);
    refresh_.enumerate(session_, count, &count, rates.data());
    // The second call may report fewer rates than the first, so the list is cut to the final
    // count.
    rates.resize(count);
    return rates;
}

// False without the extension or outside a running session. True means the runtime accepted the
// request; displayFrequency() tells the rate in use.
bool OpenXRLayer::SetDisplayFrequency(float hz) {
    // The runtime takes a new rate only while the session runs.
    return hasDisplay() && running_ && XR_SUCCEEDED(refresh_.request(session_, hz));
}

}  // namespace Lumo::XR::OpenXR
