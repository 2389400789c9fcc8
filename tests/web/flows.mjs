// The game's flows as a player goes through them, by touch, on the browser build.
import { fail, sleep } from "./harness.mjs";

const PLAY = "Canvas/homePanel/safeArea/playBtn";
const GAME = "Canvas/InGameContent1";
const TRAY = `${GAME}/safeArea/scrollView`;
const TRAY_PIECES = `${TRAY}/viewport/puzzleScrollZonePb/`;
const SUCCESS = "Canvas/SuccesPanel/mainPage";
const LIST_ITEM = "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item";

// The buttons from the mode screen to a mode's topic menu.
const MODE_PATHS = {
  special: ["Canvas/mode/safeArea/rightMode"],
  hiddenShape: ["Canvas/mode/safeArea/leftMode", "Canvas/inBasicMode/safeArea/leftMode"],
  shapeByShape: ["Canvas/mode/safeArea/leftMode", "Canvas/inBasicMode/safeArea/rightMode"],
};

export async function waitForHome(game, timeoutMs = 30000) {
  return game.waitForActive(PLAY, timeoutMs);
}

const AD_CLOSE = "AdOverlay/FullScreen/CloseButton";

// Taps the ad's close button and waits until the game has taken the tap: on a busy machine the
// page runs frames late, and a second look too soon still sees the button and taps it again.
export async function closeAd(game) {
  await game.tap(AD_CLOSE);
  await game.waitFor("the ad to close", (t) => !(t.get(AD_CLOSE)?.active && t.get(AD_CLOSE)?.rect));
}

// Closes a full-screen ad of the ad network if one shows (an interstitial between screens).
export async function closeAdIfShown(game) {
  const close = await game.node(AD_CLOSE);
  if (!close?.active || !close.rect) return false;
  await closeAd(game);
  return true;
}

// Taps a button, closing an ad first when one covers the screen.
export async function tapThrough(game, path) {
  const deadline = Date.now() + 20000;
  for (;;) {
    await closeAdIfShown(game);
    const node = await game.node(path);
    if (node?.active && node.rect) break;
    if (Date.now() > deadline) fail(`timed out waiting for ${path}`);
    await sleep(150);
  }
  await game.tap(path);
  await sleep(400);
}

// From the home screen to a picture (the first by default) of a mode's first topic.
export async function openFirstPicture(game, mode, item = 0) {
  await tapThrough(game, PLAY);
  for (const path of MODE_PATHS[mode]) await tapThrough(game, path);
  await tapThrough(game, "Canvas/topicMenu/safeArea/topics/content/topic0");
  await tapThrough(game, `${LIST_ITEM}${item}`);
  const tree = await game.waitFor("the play screen's board or the special-picture offer",
    (t) => boardName(t) !== null || t.get(OFFER)?.active);
  if (boardName(tree) === null) await watchVideoToOpen(game);
  return boardName(await game.waitFor("the play screen's board", (t) => boardName(t) !== null));
}

const OFFER = "Canvas/OpenSpecialPanel/watchAdsBtn";

// A locked special picture opens after a rewarded video, which grants once its countdown ran.
async function watchVideoToOpen(game) {
  await game.tap(OFFER);
  await game.waitForActive(AD_CLOSE);
  await sleep(6000);
  await closeAd(game);
  // The picture opened shows in the reward panel; its claim button goes on to the picture list.
  await tapThrough(game, "Canvas/RewardPanel/claimBtn");
  await tapThrough(game, `${LIST_ITEM}0`);
}

function boardName(tree) {
  const prefix = `${GAME}/safeArea/frame/`;
  for (const [path, node] of tree) {
    if (node.active && path.startsWith(prefix) && !path.slice(prefix.length).includes("/")) {
      return path.slice(prefix.length);
    }
  }
  return null;
}

// The tray's pieces that can be picked up now (shown and inside the tray's visible part).
function pickablePieces(tree) {
  const tray = tree.get(TRAY)?.rect;
  if (!tray) return [];
  const pieces = [];
  for (const [path, node] of tree) {
    if (!path.startsWith(TRAY_PIECES) || path.slice(TRAY_PIECES.length).includes("/")) continue;
    if (!node.active || !node.rect) continue;
    const cx = node.rect.x + node.rect.w / 2, cy = node.rect.y + node.rect.h / 2;
    if (cx < tray.x || cx > tray.x + tray.w || cy < tray.y || cy > tray.y + tray.h) continue;
    pieces.push(path.slice(TRAY_PIECES.length));
  }
  return pieces;
}

// Drags every piece of the tray onto its place until the success panel shows, by finger unless
// another `drag(fromPath, toPath)` is given.
export async function completePicture(game, board, drag = (from, to) => game.drag(from, to)) {
  const deadline = Date.now() + 90000;
  let drags = 0;
  for (;;) {
    const tree = await game.tree();
    if (tree.get(SUCCESS)?.active) return drags;
    if (Date.now() > deadline) fail(`the picture ${board} was not completed after ${drags} drags`);
    const pieces = pickablePieces(tree);
    const piece = pieces.find((name) => tree.get(`${GAME}/safeArea/frame/${board}/${name}`)?.rect);
    if (!piece) {
      await sleep(200);
      continue;
    }
    await drag(`${TRAY_PIECES}${piece}`, `${GAME}/safeArea/frame/${board}/${piece}`);
    drags++;
    // A drop is resolved within 0.45 s; a drag started before that does not move its piece.
    await sleep(700);
  }
}

// From the picture list, a picture's play screen; its board's name.
export async function openFromList(game, item) {
  await tapThrough(game, `${LIST_ITEM}${item}`);
  return boardName(await game.waitFor("the play screen's board", (t) => boardName(t) !== null));
}

// From the success panel (or the reward panel over it) back to the picture list.
export async function backToList(game) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const tree = await game.tree();
    if (tree.get(`${LIST_ITEM}0/picture`)?.active && !tree.get(SUCCESS)?.active) return;
    if (Date.now() > deadline) fail("did not get back to the picture list");
    if (tree.get("Canvas/RewardPanel/claimBtn")?.active) await game.tap("Canvas/RewardPanel/claimBtn");
    else if (tree.get(`${SUCCESS}/backBtn`)?.active) await game.tap(`${SUCCESS}/backBtn`);
    else await closeAdIfShown(game);
    await sleep(700);
  }
}

export async function waitForSuccess(game, timeoutMs = 45000) {
  return game.waitForActive(SUCCESS, timeoutMs);
}

// From the home screen to a mode's first picture list; the entries as the tree shows them.
export async function openFirstList(game, mode) {
  await tapThrough(game, PLAY);
  for (const path of MODE_PATHS[mode]) await tapThrough(game, path);
  await tapThrough(game, "Canvas/topicMenu/safeArea/topics/content/topic0");
  return game.waitForActive(`${LIST_ITEM}0/picture`);
}

// Whether the list shows entry n as completed: a finished picture is drawn in its colours, an
// unfinished one as a dark shadow.
export async function isCompletedInList(game, n) {
  const picture = await game.waitForActive(`${LIST_ITEM}${n}/picture`);
  return picture.colour === "255,255,255,255";
}

export const QUESTION = "Canvas/QuestionPanel/box";

// Answers the parental question shown (A x B), rightly or with another number of the grid.
export async function answerQuestion(game, rightly) {
  const tree = await game.waitFor("the parental question", (t) => t.get(QUESTION)?.active && t.get(`${QUESTION}/questionTxt`)?.text);
  const asked = /(\d+)\s*x\s*(\d+)/.exec(tree.get(`${QUESTION}/questionTxt`).text);
  if (!asked) fail(`the parental question reads "${tree.get(`${QUESTION}/questionTxt`).text}"`);
  const product = String(Number(asked[1]) * Number(asked[2]));
  const answer = [...tree.keys()].find((p) => p.startsWith(`${QUESTION}/answerBtns_`) && !p.slice(QUESTION.length + 1).includes("/") &&
    tree.get(p).active && (tree.get(p).text === product) === rightly);
  if (!answer) fail(`no ${rightly ? "right" : "wrong"} answer to ${asked[0]} among the buttons`);
  await game.tap(answer);
}
