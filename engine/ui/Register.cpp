/*
 * Publishes the interface components to the registry, giving every field and operation a name, and
 * then ties the interface to worlds and to the input script. Fields are bound by member pointer
 * and operations by method, so a binding to a private member such as Slider's stored value
 * bypasses the setter, while the matching operation goes through it. Some fields carry a check
 * that turns a bad value into a message. The hooks installed at the end look up the current
 * interface system on each call, so they follow a change of world.
 */
#include "engine/ui/Register.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Ui.h"

namespace eng {

namespace {

// The result is the complaint about a value, worded to follow the field's name; a value that
// passes yields no text.
template <class T>
using Check = std::function<std::string(const T&)>;

// Both ends are accepted. A NaN fails both comparisons, so it gets the message too.
const Check<float> CheckFraction = [](const float& v) {
  return std::string(v >= 0 && v <= 1 ? "" : "must lie between 0 and 1");
};
// Zero passes, NaN does not, because the test asks for v >= 0 and not for the absence of v < 0.
const Check<float> CheckNotNegative = [](const float& v) {
  return std::string(v >= 0 ? "" : "must not be negative");
};
const Check<int> CheckNotNegativeInt = [](const int& v) {
  return std::string(v >= 0 ? "" : "must not be negative");
};

}  // namespace

// The flag makes repeated calls harmless: without it a second call would push the setup hook
// again, and each new world would get two interface systems and two screen passes. It is set
// before the work starts, so a nested call also returns at once.
void RegisterUi() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = Registry::Get();
  // The names come without numbers, so position alone can tie them to enumerators. Keep both lists
  // in the same order when adding one.
  r.Enum<TextAlign>("TextAlign", {"Left", "Center", "Right"});
  r.Enum<UiRole>("UiRole",
                 {"None", "Panel", "Primary", "Go", "Info", "Danger", "Disabled", "Inset"});

  r.Type<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution, Check<Vec2>([](const Vec2& v) {
               // Both axes have to be above zero: {1280, 0} is refused although its width is fine.
               return std::string(v.x > 0 && v.y > 0 ? "" : "must be positive");
             }))
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, CheckFraction)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("safeArea", &Canvas::safeArea);
  // No checks here, as values that look odd are meaningful: a negative sizeDelta with stretched
  // anchors is a margin, and anchors may lie outside 0 to 1.
  r.Type<UIRect>("UIRect")
      .field("fillWindow", &UIRect::fillWindow)
      .field("anchorMin", &UIRect::anchorMin)
      .field("anchorMax", &UIRect::anchorMax)
      .field("pivot", &UIRect::pivot)
      .field("anchoredPosition", &UIRect::anchoredPosition)
      .field("sizeDelta", &UIRect::sizeDelta);
  r.Type<Label>("Label")
      .field("text", &Label::text)
      .field("fontSize", &Label::fontSize, CheckNotNegative)
      .field("color", &Label::color)
      .field("alignment", &Label::alignment)
      .field("raycastTarget", &Label::raycastTarget)
      .field("shrinkToFit", &Label::shrinkToFit)
      .field("bold", &Label::bold)
      .field("shadow", &Label::shadow)
      .op("SetText", &Label::SetText);
  r.Type<UIImage>("UIImage")
      .field("image", &UIImage::image)
      .field("color", &UIImage::color)
      .field("raycastTarget", &UIImage::raycastTarget)
      .field("role", &UIImage::role);

  // The shared fields are registered once, without a type name, and the controls below take them
  // in through base<Selectable>(). Joystick's entry does not name this base.
  r.Base<Selectable>()
      .field("interactable", &Selectable::interactable)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .op("SetInteractable", &Selectable::SetInteractable);
  r.Type<Button>("Button")
      .base<Selectable>()
      .field("onClick", &Button::onClick)
      .field("backKey", &Button::backKey)
      .op("Click", &Button::Click);

  // "value" reaches the private value_ through the friend declaration, so writing it neither
  // clamps nor notifies; Slider::Awake brings it into range afterwards. SetValue does both at
  // once.
  r.Type<Slider>("Slider")
      .base<Selectable>()
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value_)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("backgroundColor", &Slider::backgroundColor)
      .field("fillColor", &Slider::fillColor)
      .field("handleColor", &Slider::handleColor)
      .op("SetValue", &Slider::SetValue);

  // "isOn" sets the stored state silently, whereas SetIsOn runs onValueChanged when the state
  // differs.
  r.Type<Toggle>("Toggle")
      .base<Selectable>()
      .field("isOn", &Toggle::isOn_)
      .field("onValueChanged", &Toggle::onValueChanged)
      .field("boxColor", &Toggle::boxColor)
      .field("checkColor", &Toggle::checkColor)
      .op("SetIsOn", &Toggle::SetIsOn);

  // The check on "value" covers the lower bound alone, since a check sees one number and not the
  // length of options.
  r.Type<Dropdown>("Dropdown")
      .base<Selectable>()
      .field("options", &Dropdown::options)
      .field("value", &Dropdown::value_, CheckNotNegativeInt)
      .field("onValueChanged", &Dropdown::onValueChanged)
      .field("fontSize", &Dropdown::fontSize, CheckNotNegative)
      .field("boxColor", &Dropdown::boxColor)
      .field("textColor", &Dropdown::textColor)
      .field("listColor", &Dropdown::listColor)
      .field("highlightColor", &Dropdown::highlightColor)
      .op("SetValue", &Dropdown::SetValue)
      .op("ClearOptions", &Dropdown::ClearOptions)
      .op("Show", &Dropdown::Show)
      .op("Hide", &Dropdown::Hide);

  // A "text" longer than characterLimit is accepted here and cut in TextField::Awake. A limit of 0
  // passes the check because it means no limit.
  r.Type<TextField>("TextField")
      .base<Selectable>()
      .field("text", &TextField::text_)
      .field("placeholder", &TextField::placeholder)
      .field("characterLimit", &TextField::characterLimit, CheckNotNegativeInt)
      .field("fontSize", &TextField::fontSize, CheckNotNegative)
      .field("boxColor", &TextField::boxColor)
      .field("textColor", &TextField::textColor)
      .field("placeholderColor", &TextField::placeholderColor)
      .field("onValueChanged", &TextField::onValueChanged)
      .field("onEndEdit", &TextField::onEndEdit)
      .op("SetText", &TextField::SetText);

  r.Type<Joystick>("Joystick")
      .field("handleRange", &Joystick::handleRange, CheckNotNegative)
      .field("deadZone", &Joystick::deadZone, CheckFraction)
      .field("keys", &Joystick::keys, Check<std::string>([](const std::string& k) {
               // KnownKeys makes the decision and the message merely repeats its choices, so a new
               // key set has to be added in both places.
               return std::string(Joystick::KnownKeys(k)
                                      ? ""
                                      : "expected \"arrows\", \"wasd\", \"ijkl\", "
                                        "\"arrows+wasd\" or \"\"");
             }))
      .field("gamepadStick", &Joystick::gamepadStick, Check<std::string>([](const std::string& s) {
               return std::string(Joystick::KnownStick(s) ? ""
                                                          : "expected \"left\", \"right\" or \"\"");
             }))
      .field("handle", &Joystick::handle)
      .field("backgroundColor", &Joystick::backgroundColor)
      .field("handleColor", &Joystick::handleColor)
      .op("Reset", &Joystick::Reset);

  // The world owns the system and the draw pass holds a bare pointer to it, so the pass must not
  // outlive that system.
  World::SetupHooks().push_back([](World& w) {
    UiSystem* ui = w.AddOwnedSystem(std::make_unique<UiSystem>(w));
    // Controls draw over the world, in screen space.
    RenderSystem::Of(w).AddScreenPass(100, [ui](Painter& p) { ui->Draw(p); });
  });

  // True means a control was found and its press queued; the press itself happens in the system's
  // next ProcessInput. With no current world the answer is false.
  Input::pressControl = [](const std::string& name) {
    UiSystem* ui = UiSystem::Current();
    return ui && ui->PressControl(name);
  };
  // This hook returns nothing, so the warning is the sole sign of failure, whether the stick or
  // the whole interface system is absent.
  Input::holdJoystick = [](const std::string& name, Vec2 value) {
    UiSystem* ui = UiSystem::Current();
    if (!ui || !ui->HoldJoystick(name, value))
      Console::Warn("no joystick \"" + name + "\" to hold");
  };
}

}  // namespace eng
