/*
 * Connects the buttons of the home and settings views to the preference store, the sound and
 * vibration managers and the app services. A toggle flips its stored value and then redraws its
 * picture from the store, so the component keeps no copy of the settings. Skipping a level runs in
 * two halves: SkipLevel asks for the video, and its callback moves the game on when the video
 * succeeded. skipPending_ links the two halves.
 */
#include "home/Controller.h"

#include "engine/data/Assets.h"
#include "engine/device/AppServices.h"
#include "engine/ui/Image.h"
#include "flow/LevelDataController.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "game/TrackingEvents.h"
#include "home/PremiumFeaturesManager.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"
#include "services/ChatLink.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

void Controller::Created() {
  Prefs prefs(world());
  // 0 means no language was chosen yet, so language 1 becomes the default. The group lives to the
  // end of this block and takes in the write.
  if (prefs.getInt(keys::CurrentLanguage) == 0) {
    const auto saved = prefs.group(Prefs::Sync::Later);  // a default, set again if a power cut lost it
    prefs.setInt(keys::CurrentLanguage, 1);
  }
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  // Must come before centreHomeButtons, which measures the row from the buttons active at that
  // moment.
  if (engine::Object* s = skipbtn.get()) s->setActive(app && app->IsRewardedVideoReady());
  centreHomeButtons();
  showBalance();  // so the frame drawn as the scene opens shows it
  if (auto* promo = SingletonPersistent<CrossPromo>::Instance(world())) promo->UpdateButton(crossPromoButton.get(), true);
  refreshHaptic();
  refreshSound();
  refreshMusic();
  // A broken chat link is told when the scene loads, not first when a player taps the button.
  std::string problem;
  chatLink(world(), &problem);
  if (!problem.empty()) world().log().error("chat link: " + problem);
}

// Without a video the skip button is hidden; the others close up so the row stays centred.
void Controller::centreHomeButtons() {
  std::vector<engine::Object*> shown;
  float width = 0;
  for (const engine::ObjectRef& r : HomeButtons)
    if (engine::Object* o = r.get(); o && o->activeSelf()) {
      shown.push_back(o);
      width += o->rect.size.x * o->rect.scale.x;
    }
  // With nothing shown, size() - 1 below would wrap round to a huge unsigned number.
  if (shown.empty()) return;
  // Three buttons 100 wide with a gap of 30 make 300 + 60 = 360, so left starts at -180; with
  // pivots of 0.5 their offsets come out as -130, 0 and 130.
  width += homeButtonGap * static_cast<float>(shown.size() - 1);
  float left = -width / 2;
  for (engine::Object* o : shown) {
    const float w = o->rect.size.x * o->rect.scale.x;
    // Both horizontal anchors go to the middle, so the offset counts from the parent's centre
    // whatever the scene had set.
    o->rect.anchorMin.x = o->rect.anchorMax.x = 0.5f;
    // The offset places the pivot, not the left edge, so the pivot's share of the scaled width is
    // added.
    o->rect.offset.x = left + w * o->rect.pivot.x;
    left += w + homeButtonGap;
  }
}

// The balance is read again each frame, so a change to the stored money shows without anyone
// telling this component.
void Controller::Update() { showBalance(); }

void Controller::showBalance() {
  if (auto* t = Homemoney.get()) t->text = std::to_string(Prefs(world()).getInt(keys::Money));
}

void Controller::setPicture(engine::Button* b, const engine::SpriteRef& s) {
  if (!b) return;
  if (auto* img = b->object().get<engine::Image>()) img->sprite = s;
}

void Controller::refreshHaptic() {
  setPicture(Haptic.get(), Prefs(world()).getInt(keys::Haptic) == 1 ? onHaptic : OffHaptic);
}

void Controller::refreshSound() {
  setPicture(soundbtn.get(), Prefs(world()).getInt(keys::Sound) == 1 ? Onsound : offSound);
}

void Controller::refreshMusic() {
  const bool on = Prefs(world()).getInt(keys::Music) == 1;
  setPicture(musicbtn.get(), on ? Onmusic : OffMusic);
  // The music's own Update does not follow the setting in scene 0, so the volume is set here for a
  // toggle to be heard at once in every scene.
  if (auto* pfm = PremiumFeaturesManager::Instance(world()))
    if (auto* music = pfm->music()) music->setVolume(PremiumFeaturesManager::volumeNow(world()));
}

// The vibration is asked for in either case; callers pass false when they play the back sound
// themselves or want no tap sound.
void Controller::tapFeedback(bool sound) {
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
  if (sound)
    if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTap();
}

namespace {
void toggle(engine::World& w, const char* key) {
  Prefs prefs(w);
  prefs.setInt(key, prefs.getInt(key) == 1 ? 0 : 1);
}
}  // namespace

void Controller::onmusic() {
  tapFeedback(true);
  toggle(world(), keys::Music);
  refreshMusic();
}

void Controller::onSound() {
  // Feedback comes before the flip and so follows the old setting: switching sound off still
  // clicks, switching it on does not.
  tapFeedback(true);
  toggle(world(), keys::Sound);
  refreshSound();
}

void Controller::onHapticbtn() {
  tapFeedback(true);
  toggle(world(), keys::Haptic);
  refreshHaptic();
}

void Controller::OnSettings() {
  // The pictures are brought up to date before the panel appears, in case a setting changed since
  // they were last drawn.
  refreshHaptic();
  refreshSound();
  refreshMusic();
  tapFeedback(true);
  if (engine::Object* s = Settingsop.get()) s->setActive(true);
  if (auto* promo = SingletonPersistent<CrossPromo>::Instance(world()))
    promo->UpdateButton(crossPromoButtonSettings.get(), true);
}

void Controller::OnSettingsClose() {
  tapFeedback(false);
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTapBack();
  if (engine::Object* s = Settingsop.get()) s->setActive(false);
}

void Controller::OnLanguages() {
  tapFeedback(true);
  if (engine::Object* l = LanguagesPop.get()) l->setActive(true);
}

void Controller::OnLanguagesClose() {
  tapFeedback(false);
  if (engine::Object* l = LanguagesPop.get()) l->setActive(false);
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTapBack();
}

void Controller::OnChatWithUs() {
  tapFeedback(true);
  openChatLink(world());
}

void Controller::SkipLevel() {
  tapFeedback(false);
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  // One request at a time: a second tap while the video is pending does not skip twice.
  if (!app || skipPending_) return;
  skipPending_ = true;
  // The answer can come after this component is destroyed, so the callback holds a Ref it can test
  // instead of a bare this.
  engine::Ref<Controller> self(this);
  app->ShowRewardedVideo(
      [self](bool success) {
        // Dropped when the scene that asked is gone.
        if (Controller* c = self.get()) c->SkipLevel_Internal(success);
      },
      nullptr);
}

void Controller::SkipLevel_Internal(bool success) {
  // Cleared before the result is looked at, so the player can ask again after a failed video.
  skipPending_ = false;
  if (!success) return;
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  if (!app) return;
  app->SaveLevel();
  // Without a next level the flow is told that the game is finished, and neither the completed
  // event nor PlayLevel follows.
  if (!app->NextLevel()) {
    LevelDataController::Instance(world()).OnFinishGame();
    return;
  }
  if (auto* t = SingletonPersistentAutoCreate<TrackingManager>::Instance(world()))
    t->SendEvent(events::completedLevel(app->GetLevelIndex()), app->GetLevelName());
  app->SaveLevel();
  LevelDataController::Instance(world()).PlayLevel();
}

}  // namespace game
