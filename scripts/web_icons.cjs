// The page's icons (backends/web/page/icons/icon-192.png and icon-512.png),
// drawn by the game itself: the Table of a game well under way, cut square
// from the page's own cells in headless Chromium.
//   NODE_PATH=<a folder with puppeteer-core> node scripts/web_icons.cjs URL FOLDER
// URL: the page served (bash scripts/web.sh); FOLDER: where the icons go.
'use strict';
const puppeteer = require('puppeteer-core');

(async () => {
  const [url, folder] = process.argv.slice(2);
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: 'new', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage();
  // 80 cells of 8 by 16 pixels: the screen is 640 by 400 at a scale of one,
  // drawn at twice that, so that every cell is whole pixels.
  await page.setViewport({ width: 640, height: 440, deviceScaleFactor: 2 });
  await page.goto(url + '?no-mouse');
  const waiting = () => page.waitForFunction(() => document.body.dataset.waiting === 'input', { polling: 5 });
  await waiting();
  await page.keyboard.press('a');
  await waiting();
  // Cards on the diagonals and in the middle row and column, as a game well
  // under way has them.
  for (const position of [1, 7, 13, 19, 25, 5, 9, 17, 21, 11, 15, 3, 23]) {
    await page.keyboard.type(String(position));
    await page.keyboard.press('Enter');
    await waiting();
  }
  const box = await page.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top]; });
  // The Table's cells: columns 41 to 80, rows 3 to 22 (320 by 320 pixels).
  const shot = await page.screenshot({ encoding: 'base64',
                                       clip: { x: box[0] + 320, y: box[1] + 32, width: 320, height: 320 } });
  // Each size scaled down from it by the browser's own smoothing.
  for (const size of [192, 512]) {
    const png = await page.evaluate(async (data, side) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = side;
      const context = canvas.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(image, 0, 0, side, side);
      return canvas.toDataURL('image/png').split(',')[1];
    }, shot, size);
    require('fs').writeFileSync(`${folder}/icon-${size}.png`, Buffer.from(png, 'base64'));
  }
  await browser.close();
})().catch((error) => { console.error(error); process.exit(1); });
