/*
 * Holds the scene on its home view until OnGameplay swaps the views, starts the camera and
 * schedules the interviewer's two animation steps.
 */
#include "interview/InterviewHome.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/device/AppServices.h"
#include "game/Objects.h"
#include "interview/CharacterAnimation.h"

namespace game {

void HomeManager::Created() {
  if (auto* app = world().service<engine::AppServices>()) app->setTargetFrameRate(60);
}

void HomeManager::FirstFrame() {
  if (auto* app = world().service<engine::AppServices>()) app->setSleepNever();
  // The camera's Animator is held disabled until play starts, otherwise its move could run behind
  // the home view.
  setCameraMoving(false);
  setActive(HomeUI, true);
  setActive(GameUI, false);
}

void HomeManager::OnGameplay() {
  setCameraMoving(true);
  setActive(HomeUI, false);
  setActive(GameUI, true);
  // Talking starts after 1 second and sitting after 5, so the greeting lasts four seconds.
  invoke("QWait", 1.0);
  invoke("QTalkingStop", 5.0);
}

void HomeManager::QWait() { setCharacterAnimation(Interviwer.get(), TalkAnim, false, "HomeManager.TalkAnim"); }

void HomeManager::QTalkingStop() {
  setCharacterAnimation(Interviwer.get(), SittingIdle, false, "HomeManager.SittingIdle");
}

void HomeManager::setCameraMoving(bool on) {
  engine::Object* c = cam.get();
  if (!c) return;
  if (auto* a = c->get<engine::Animator>()) a->setEnabled(on);
}

}  // namespace game
