// Drives the game's web page in headless Chromium for the browser tests and
// benchmarks, one command a line on standard input, one answer a line on
// standard output:
//   open URL [refuse-storage]   a fresh page (its own storage), the clock
//                               fixed at 21 December 1989, 10:00:00 from
//                               the game's first look at it; answers
//                               "ok MS", the milliseconds to the title
//   (open and tab take "phone" too: a phone's viewport, upright, touch)
//   tap COLUMN ROW              a finger's tap on the cell
//   tapkey KEY                  a tap on the page's button of that key
//   input TEXT                  the text as a phone's keyboard sends it:
//                               input events only, no key codes
//   viewport WIDTH HEIGHT       the phone turned: that size of viewport
//   box SELECTOR                "box LEFT TOP WIDTH HEIGHT" of an element
//   tab URL [refuse-storage]    another page beside the open ones, sharing
//                               their storage; it becomes the page driven
//   switch K                    the K-th page opened (0 the first) is driven
//   together KEY                the key on every page at the same moment
//   offline on|off              the page's network cut or given back
//   transferred                 "bytes N": the page's bytes on the wire since
//                               it opened (its workers' not included)
//   readable                    "text [LINE, ...]": the screen's text as a
//                               screen reader gets it
//   press KEY | type TEXT | click COLUMN ROW [right] | move COLUMN ROW
//                               answers "ok" once the game waits for the
//                               player again, with everything taken in
//   screen                      "screen POINTER cell..." each cell as
//                               codepoint,foreground,background,blink
//                               read from what the page shows
//   plain                       "plain 1" while the plain page stands in
//                               for the game, else "plain 0"
//   keydown KEY                 a keydown event of that key value
//   upload FILE...              the files given to the page's upload;
//                               answers "note TEXT", what the page says
//   download FOLDER [SELECTOR]  the page's download (its button of that
//                               selector, #download by default), into the folder
//   uploadto SELECTOR FILE      the file given to that file input
//   storage NAME                "bytes HEX" of the score file, "bytes -"
//   metrics                     "metrics TASK SCRIPT NOW": seconds the page's
//                               thread has worked, run script, and its clock
//   reload | shot PATH | eval JS | quit
import puppeteer from 'puppeteer-core';
import readline from 'node:readline';

const VGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
             '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

function fixedClock() {
  const RealDate = Date;
  const anchor = new RealDate(1989, 11, 21, 10, 0, 0, 0).getTime();
  let first = null;
  const now = () => {
    const real = RealDate.now();
    if (first === null) first = real;
    return anchor + (real - first);
  };
  class FixedDate extends RealDate {
    constructor(...args) { if (args.length === 0) super(now()); else super(...args); }
    static now() { return now(); }
  }
  window.Date = FixedDate;
}

function refusedStorage() {
  IDBObjectStore.prototype.put = function () {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=user-gesture-required'],
});
let context = null;
let page = null;
let tabs = [];
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };  // the pages of this context, the first opened first

async function settle() {
  await page.waitForFunction(() => {
    const counts = window.tallyPage && window.tallyPage.counts();
    if (document.body.dataset.ended !== undefined) return true;
    return counts && counts.taken === counts.sent && document.body.dataset.waiting === 'input';
  }, { polling: 5, timeout: 20000 });
}

async function cellCentre(column, row) {
  const box = await page.$eval('#screen', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  return [box.x + (column - 0.5) * box.w / 80, box.y + (row - 0.5) * box.h / 25];
}

async function readScreen() {
  const cells = await page.$$eval('#screen .r > span', (spans) => spans.map((s) => {
    const style = getComputedStyle(s);
    return [s.textContent.codePointAt(0) || 32, style.color, style.backgroundColor, s.classList.contains('k') ? 1 : 0];
  }));
  const pointer = await page.$eval('#screen', (e) => e.dataset.pointer || '-1');
  const index = (css) => {
    const m = css.match(/\d+/g).slice(0, 3).map(Number);
    const hex = '#' + m.map((v) => v.toString(16).padStart(2, '0')).join('');
    return VGA.indexOf(hex);
  };
  return 'screen ' + pointer + ' ' + cells.map(([c, f, b, k]) => `${c},${index(f)},${index(b)},${k}`).join(' ');
}

async function run(line) {
  const [command, ...rest] = line.split(' ');
  switch (command) {
    case 'open':
    case 'tab': {
      if (command === 'open' || !context) {
        if (context) await context.close();
        context = await browser.createBrowserContext();
        tabs = [];
      }
      page = await context.newPage();
      tabs.push(page);
      page.on('pageerror', (e) => process.stderr.write('page error: ' + e.message + '\n'));
      if (rest.includes('phone')) await page.setViewport(PHONE);
      else await page.setViewport({ width: 1280, height: 840 });
      await page.evaluateOnNewDocument(fixedClock);
      if (rest.includes('refuse-storage')) await page.evaluateOnNewDocument(refusedStorage);
      const start = Date.now();
      await page.goto(rest[0]);
      await settle();
      return 'ok ' + (Date.now() - start);
    }
    case 'tap': {
      const [x, y] = await cellCentre(Number(rest[0]), Number(rest[1]));
      await page.touchscreen.tap(x, y);
      await settle();
      return 'ok';
    }
    case 'tapkey':
      await page.tap(`#touch-keys button[data-key="${rest[0]}"]`);
      await settle();
      return 'ok';
    case 'input':
      // Text as a phone's keyboard sends it: input events, no key codes.
      for (const character of Array.from(rest.join(' '))) await page.keyboard.sendCharacter(character);
      await settle();
      return 'ok';
    case 'viewport':
      await page.setViewport({ ...PHONE, width: Number(rest[0]), height: Number(rest[1]) });
      return 'ok';
    case 'box': {
      const box = await page.$eval(rest[0], (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
      return 'box ' + box.join(' ');
    }
    case 'switch':
      page = tabs[Number(rest[0])];
      await page.bringToFront();
      return 'ok';
    case 'together': {
      // The key on every tab at the same moment, then each tab settled.
      await Promise.all(tabs.map((tab) => tab.keyboard.press(rest[0])));
      const current = page;
      for (const tab of tabs) {
        page = tab;
        await settle();
      }
      page = current;
      return 'ok';
    }
    case 'offline':
      await page.setOfflineMode(rest[0] === 'on');
      return 'ok';
    case 'transferred':
      // The bytes the page's own responses took on the wire since it was
      // opened, as its resource timing gives them.
      return 'bytes ' + (await page.evaluate(() => window.tallyPage.transferred()));
    case 'readable': {
      // The screen's text as a screen reader gets it: its lines of text.
      const tree = await page.accessibility.snapshot({ root: await page.$('#screen-text'), interestingOnly: false });
      const lines = [];
      const walk = (node) => {
        if (node.role === 'StaticText') lines.push(node.name);
        else for (const child of node.children || []) walk(child);
      };
      walk(tree);
      return 'text ' + JSON.stringify(lines);
    }
    case 'press':
      await page.keyboard.press(rest[0]);
      await settle();
      return 'ok';
    case 'type':
      await page.keyboard.type(rest.join(' '));
      await settle();
      return 'ok';
    case 'click': {
      const [x, y] = await cellCentre(Number(rest[0]), Number(rest[1]));
      await page.mouse.click(x, y, { button: rest[2] === 'right' ? 'right' : 'left' });
      await settle();
      return 'ok';
    }
    case 'move': {
      const [x, y] = await cellCentre(Number(rest[0]), Number(rest[1]));
      await page.mouse.move(x, y);
      await settle();
      return 'ok';
    }
    case 'keydown':
      // A key no keyboard layout of the driver has (a character without a
      // code page 437 code, say), as the page's keydown event sees it.
      await page.evaluate((key) => window.dispatchEvent(new KeyboardEvent('keydown', { key })), rest.join(' '));
      await settle();
      return 'ok';
    case 'upload': {
      const input = await page.$('#upload');
      const before = await page.$eval('#note', (e) => e.textContent);
      await input.uploadFile(...rest);
      await page.waitForFunction((old) => document.getElementById('note').textContent !== old, {}, before);
      return 'note ' + (await page.$eval('#note', (e) => e.textContent));
    }
    case 'download': {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: rest[0],
                                                         browserContextId: context.id });
      await page.click(rest[1] || '#download');
      return 'ok';
    }
    case 'uploadto': {
      // The file given to the page's file input of that selector.
      const input = await page.$(rest[0]);
      await input.uploadFile(...rest.slice(1));
      await settle();
      return 'ok';
    }
    case 'screen':
      return readScreen();
    case 'plain':
      return 'plain ' + (await page.$eval('#plain', (e) => (!e.hidden && e.offsetParent !== null ? 1 : 0)));
    case 'storage': {
      const hex = await page.evaluate(async (name) => {
        const bytes = await window.tallyStorage.read(name);
        if (bytes === null) return '-';
        return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
      }, rest[0]);
      return 'bytes ' + hex;
    }
    case 'reload': {
      const start = Date.now();
      await page.reload();
      await settle();
      return 'ok ' + (Date.now() - start);
    }
    case 'shot':
      await page.screenshot({ path: rest[0] });
      return 'ok';
    case 'metrics': {
      const m = await page.metrics();
      return 'metrics ' + m.TaskDuration + ' ' + m.ScriptDuration + ' ' + m.Timestamp;
    }
    case 'eval':
      return 'value ' + JSON.stringify(await page.evaluate(rest.join(' ')));
    case 'quit':
      await browser.close();
      process.exit(0);
    default:
      return 'error unknown command ' + command;
  }
}

const input = readline.createInterface({ input: process.stdin });
for await (const line of input) {
  let answer;
  try {
    answer = await run(line.trim());
  } catch (error) {
    answer = 'error ' + String(error && error.message || error).replace(/\s+/g, ' ');
  }
  process.stdout.write(answer + '\n');
}
await browser.close();
