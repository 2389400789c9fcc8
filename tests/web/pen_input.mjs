// A pen on the browser build: pointer events of pointer type "pen" (the browser's own, sent as a
// tablet's pen sends them) pick pieces up, drag them and drop them into place.
import { fail, sleep } from "./harness.mjs";
import * as flows from "./flows.mjs";

// A pen stroke from one object's centre to another's, in small steps over a few frames.
async function penDrag(game, fromPath, toPath, steps = 12) {
  const tree = await game.tree();
  const from = await game.centre(tree.get(fromPath));
  const to = await game.centre(tree.get(toPath));
  const cdp = await game.cdp();
  const pen = (type, at, buttons) => cdp.send("Input.dispatchMouseEvent", {
    type, x: at.x, y: at.y, button: "left", buttons, clickCount: type === "mouseMoved" ? 0 : 1,
    pointerType: "pen", force: buttons ? 0.5 : 0,
  });
  await pen("mouseMoved", from, 0);
  await pen("mousePressed", from, 1);
  await sleep(60);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await pen("mouseMoved", { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }, 1);
    await sleep(20);
  }
  await sleep(60);
  await pen("mouseReleased", to, 0);
}

export function penCases({ withBrowser }) {
  return {
    async pen({ site }) {
      await withBrowser({}, async (browser) => {
        const game = await browser.open(`${site.url}?no-offline`);
        await game.page.evaluate(() => {
          window.spPointerTypes = new Set();
          window.addEventListener("pointerdown", (e) => window.spPointerTypes.add(e.pointerType), true);
        });
        await flows.waitForHome(game);
        const board = await flows.openFirstPicture(game, "shapeByShape");
        const drags = await flows.completePicture(game, board, (from, to) => penDrag(game, from, to));
        const types = await game.page.evaluate(() => [...window.spPointerTypes]);
        if (!types.includes("pen")) fail(`the page saw pointers of types ${types.join(", ")}, no pen`);
        await flows.waitForSuccess(game);
        console.log(`pen: ${board} completed in ${drags} pen strokes`);
        browser.checkNoProblems();
      });
    },
  };
}
