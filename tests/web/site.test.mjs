// The site folder (web/tools/site.py) on a small static server of the
// tests' own (static-server.mjs, on the loopback address, stopped by its
// pid), under a sub-path as on a school's site, in Chromium, Firefox and
// WebKit: the worker in control after the first visit; the kept page while
// the server answers 404; the server stopped, the page reloaded and opened
// by a sheet link, with whole runs byte for byte; a server that has gone
// slow; a new version taken on the next visit, with the notice in the page
// left open, and at the first visit of index.html; on Debian's nginx with
// its defaults, a page left open that learns of a new version of the same
// size and time when it is looked at again, and such a version taken by
// the second visit; in Chromium, installability and the icons at their
// stated sizes; and the site's page from file:// with no worker, no error
// and no request.
// Environment: MODPOW_WEB_SITE, the site folder; MODPOW_WEB_PAGE,
// MODPOW_SHEET, MODPOW_RUN_CASES, MODPOW_CHROMIUM as for page.test.mjs.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync}
  from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {studentSet} from '../../web/page/common/class/draw.js';
import {classLinkTo, defaults as classDefaults} from '../../web/page/common/class/settings.js';
import {engineNames, launchChromium, readTranscript, runNative, runToEnd, useEngine} from './driver/index.mjs';
import {serveStatic} from './serve.mjs';
import {serveStock} from './stock-server.mjs';

const env = process.env;
const here = dirname(fileURLToPath(import.meta.url));
const subPath = 'school/maths/modpow';

const skipWhy = !existsSync(join(env.MODPOW_WEB_SITE ?? '', 'sw.js'))
  ? 'MODPOW_WEB_SITE names no site folder (emscripten or rsvg-convert missing?)' : null;
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Every server that a test started and has not stopped: a test that
// fails midway leaves its server to the suite's end, which stops it, so
// that the suite ends as soon as its tests have.
const running = new Set();
after(async () => {
  await Promise.all([...running].map((stop) => stop()));
});

// The static server on root, {port, url of the sub-path, stop()}.
async function serve(root, options = []) {
  const {port, stop: stopServer} = await serveStatic(root, options);
  const stop = () => {
    running.delete(stop);
    return stopServer();
  };
  running.add(stop);
  return {port, url: `http://127.0.0.1:${port}/${subPath}/`, stop};
}

// A copy of the site under root's sub-path; with version, a newer build of
// it, made by the same step from a page that shows that version; with
// minified, from the site's script as terser minifies it, so that nothing
// may hang on how that script is written.
async function putSite(root, version = null, {minified = false} = {}) {
  const folder = join(root, subPath);
  rmSync(folder, {recursive: true, force: true});
  if (version === null) {
    cpSync(env.MODPOW_WEB_SITE, folder, {recursive: true});
    return;
  }
  const scratch = mkdtempSync(join(tmpdir(), 'modpow-newer-'));
  try {
    const page = readFileSync(env.MODPOW_WEB_PAGE, 'utf8')
      .replace(/<span class="version">[^<]*<\/span>/, `<span class="version">${version}</span>`);
    writeFileSync(join(scratch, 'page.html'), page);
    const web = join(here, '..', '..', 'web');
    const site = join(web, 'site');
    let script = join(site, 'site.js');
    if (minified) {
      const {minify} = await import('terser');
      const {code} = await minify(readFileSync(script, 'utf8'), {compress: true, mangle: true});
      script = join(scratch, 'site.js');
      writeFileSync(script, code);
    }
    const made = spawnSync('python3', [join(web, 'tools', 'site.py'), join(scratch, 'page.html'), script,
      join(site, 'sw.js'), join(site, 'manifest.webmanifest'), join(site, 'icon.svg'), folder], {encoding: 'utf8'});
    assert.equal(made.status, 0, made.stderr);
  } finally {
    rmSync(scratch, {recursive: true, force: true});
  }
}

// Waits until a service worker controls the page.
// How long the worker answers for the server's build from what it last
// heard, read from the worker itself.
function workerSeenForMs() {
  const found = /(?:var|let|const) seenForMs = (\d+);/.exec(readFileSync(join(env.MODPOW_WEB_SITE, 'sw.js'), 'utf8'));
  assert.ok(found, 'the worker names no seenForMs');
  return Number(found[1]);
}

async function controlled(tab) {
  const deadline = Date.now() + 15000;
  while (!await tab.evaluate(() => Boolean(navigator.serviceWorker?.controller))) {
    if (Date.now() > deadline) {
      throw new Error('no service worker took charge of the page');
    }
    await pause(100);
  }
}

// The worker's caches, each file by its path under the site's folder: one
// cache, of one build, holding the page, its manifest and its icons only.
const keptWanted = [['index.html', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png',
  'icons/icon-maskable-512.png', 'icons/apple-touch-icon.png'].sort()];
function keptFiles(tab) {
  return tab.evaluate(async (folder) => {
    const found = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      found.push((await cache.keys()).map((request) => new URL(request.url).pathname.replace(folder, '')).sort());
    }
    return found;
  }, `/${subPath}/`);
}

// Every file and folder of the site dated to one moment, as a release
// dates them to its commit, and as a copy tool that keeps or resets times
// leaves them: a month back, so that a browser counts a copy in its cache
// fresh for days by its own rule of thumb.
const releaseTime = new Date(Date.now() - 30 * 24 * 3600 * 1000);
function dateSite(root) {
  const folder = join(root, subPath);
  for (const name of ['', ...readdirSync(folder, {recursive: true})]) {
    utimesSync(join(folder, name), releaseTime, releaseTime);
  }
}

// A version string of the same length as the one given, and other.
function sameLength(version) {
  return version.slice(0, -1) + (version.endsWith('9') ? '8' : '9');
}

function sizes(root) {
  return ['index.html', 'sw.js'].map((name) => statSync(join(root, subPath, name)).size);
}

function shownVersion(tab) {
  return tab.evaluate(() => document.querySelector('h1 .version').textContent);
}

// The PNG's width and height, from its header.
function pngSize(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', `${file} is no PNG`);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

const someCases = () => {
  const dumped = spawnSync(env.MODPOW_RUN_CASES, [], {encoding: 'utf8'});
  assert.equal(dumped.status, 0, dumped.stderr);
  const all = JSON.parse(dumped.stdout);
  // A worked sheet, one with an error message, one that runs out of input.
  return [all.find((c) => c.status === 0), all.find((c) => c.status === 1 && c.err !== ''), all.at(-1)];
};

for (const name of engineNames) {
  describe(`${name}: the site`, {skip: skipWhy ?? false}, () => {
    const {check, engine} = useEngine(name, env);
    let root = null;
    let server = null;
    before(() => {
      root = mkdtempSync(join(tmpdir(), 'modpow-site-'));
    });
    after(async () => {
      await server?.stop();
      rmSync(root, {recursive: true, force: true});
    });

    const open = async (url) => {
      const tab = await engine().open(url, {width: 390, height: 844});
      await tab.until('input', 'unsupported');
      return tab;
    };

    // The site put on a fresh server and visited once, until its worker is
    // in charge; null, said in t, where the engine has no service workers.
    const firstVisit = async (t) => {
      await putSite(root);
      server = await serve(root);
      const tab = await open(server.url);
      if (!await hasWorkers(t, tab)) {
        return null;
      }
      await controlled(tab);
      return tab;
    };

    check('from a sub-path, kept by its worker; offline, reloads and sheet links work as online', async (t) => {
      let tab = await firstVisit(t);
      if (!tab) {
        return;
      }
      assert.deepEqual(await keptFiles(tab), keptWanted, 'what the worker keeps');
      // While a teacher replaces the folder the server answers 404: the
      // kept page answers instead of the server's error.
      const first = await shownVersion(tab);
      rmSync(join(root, subPath), {recursive: true, force: true});
      tab = await open(server.url);
      assert.equal(await tab.state(), 'input', 'with the folder gone from the server, the kept page did not start');
      assert.equal(await shownVersion(tab), first, 'with the folder gone from the server');
      const {port} = server;
      await server.stop();
      for (const c of someCases()) {
        tab = await open(`http://127.0.0.1:${port}/${subPath}/`);
        assert.equal(await tab.state(), 'input', 'offline, the kept page did not start');
        const got = await runToEnd(tab, c.input);
        assert.deepEqual({out: got.out, err: got.err, status: got.status},
          {out: c.out, err: c.err, status: String(c.status)}, c.name);
      }
      tab = await open(`http://127.0.0.1:${port}/${subPath}/index.html#sheet=7,123,221`);
      for (const number of ['7', '123', '221']) {
        await tab.until('input');
        assert.ok(await tab.eventually((wanted) => document.getElementById('line').value === wanted, number),
          `the link's ${number} is not on the line at its prompt`);
        await tab.press('Enter');
      }
      await tab.until('key');
      assert.equal((await readTranscript(tab)).out, runNative('7 123 221\n').out, 'the linked sheet');
      // A class, offline: a student's set made from the class link, and the
      // teacher's page with its table.
      const page = `http://127.0.0.1:${port}/${subPath}/index.html`;
      const settings = {...classDefaults, seed: 'K4Y0VT0003', count: 2};
      tab = await engine().open(classLinkTo(page, settings), {width: 390, height: 844, starts: false});
      await tab.until('name');
      await tab.focus('#student-name');
      await tab.typeText('Ada Lovelace');
      await tab.press('Enter');
      assert.equal(await tab.until('try'), 'try', 'offline, a class set');
      assert.deepEqual(await tab.evaluate(() => document.querySelector('main > section.try').dataset.numbers),
        studentSet(settings, 'Ada Lovelace')[0].join(','));
      tab = await engine().open(classLinkTo(page, settings, 'teach'), {width: 390, height: 844, starts: false});
      await tab.until('teach');
      assert.ok(await tab.eventually(() => document.querySelector('#class-table thead th') !== null),
        'offline, the teacher\'s page has no table');
      assert.equal(await tab.evaluate(() => document.getElementById('class-link-file').hidden), true,
        'a served page says its class link is a file\'s address');
      // A server that takes the request and never answers: the kept page
      // answers after the worker's patience (3 s).
      server = await serve(root, [`--port=${port}`, '--stall']);
      const began = Date.now();
      tab = await open(`http://127.0.0.1:${port}/${subPath}/`);
      assert.equal(await tab.state(), 'input');
      t.diagnostic(`${name}: with the server stalled, the kept page answered in ${Date.now() - began} ms`);
      await server.stop();
      server = null;
    });

    check('a new version is taken on the next visit; the page open meanwhile says one is ready', async (t) => {
      let tab = await firstVisit(t);
      if (!tab) {
        return;
      }
      const first = await shownVersion(tab);
      assert.equal(await tab.evaluate(() => document.body.dataset.update ?? ''), '');
      await putSite(root, '9.9.9');
      // What the browser does on its own when the page is looked at again.
      await tab.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const deadline = Date.now() + 15000;
      while (await tab.evaluate(() => document.body.dataset.update ?? '') !== 'ready') {
        assert.ok(Date.now() < deadline, 'the open page never said that a newer version is ready');
        await pause(100);
      }
      assert.match(await tab.evaluate(() => document.getElementById('update').textContent),
        /^A newer version of this page is ready: reload the page to use it\.$/);
      assert.equal(await shownVersion(tab), first, 'the open page changed under the reader');
      tab = await open(server.url);
      assert.equal(await shownVersion(tab), '9.9.9');
      assert.equal(await tab.evaluate(() => document.body.dataset.update ?? ''), '');
      assert.deepEqual(await keptFiles(tab), keptWanted, 'what the worker keeps after the update');
      // Offline, the newer version is the one kept.
      const {url} = server;
      await server.stop();
      server = null;
      tab = await open(url);
      assert.equal(await shownVersion(tab), '9.9.9');
    });

    // body(url of the sub-path, stock) with the site, dated to one moment,
    // on a fresh nginx with its defaults, stopped afterwards (body may stop
    // it sooner); said in t where there is no nginx.
    const onStock = async (t, body) => {
      await putSite(root);
      dateSite(root);
      const stock = await serveStock(root);
      if (stock.why) {
        t.skip(`${name}: ${stock.why}; not checked on a stock server`);
        return;
      }
      try {
        await body(`http://127.0.0.1:${stock.port}/${subPath}/`, stock);
      } finally {
        await stock.stop();
      }
    };

    // Whether the engine runs service workers as driven here; said in t
    // where it does not.
    const hasWorkers = async (t, tab) => {
      if (await tab.evaluate(() => 'serviceWorker' in navigator)) {
        return true;
      }
      t.skip(`${name}: no service workers in this engine as driven here; the site not checked`);
      return false;
    };

    // A home-screen icon opens the manifest's start_url, index.html.
    check('the home-screen address, index.html, shows a new version at the first visit after it', async (t) => {
      await putSite(root);
      server = await serve(root);
      let tab = await open(`${server.url}index.html`);
      if (!await hasWorkers(t, tab)) {
        return;
      }
      await controlled(tab);
      await putSite(root, '9.9.9');
      tab = await open(`${server.url}index.html`);
      assert.equal(await shownVersion(tab), '9.9.9', 'the first visit of index.html after the update');
      await server.stop();
      server = null;
    });

    // A page left open (a tab in the background, a phone asleep) while a
    // new version is put in place, with a worker of the same size and time,
    // which the browser's own check of the worker takes for the old one:
    // the page asks its worker which build the server has when it is looked
    // at again.  The new version's site script is minified, so that the
    // check depends on no way of writing it.
    check('on a stock server, a page left open learns of a new version of the same size and time when it is ' +
      'looked at again', (t) => onStock(t, async (url) => {
        const tab = await open(url);
        if (!await hasWorkers(t, tab)) {
          return;
        }
        await controlled(tab);
        const first = await shownVersion(tab);
        const worker = sizes(root)[1];
        // Looked at once already: the worker has heard the server's build
        // then, and may answer from that for a while (seenForMs), no longer.
        await tab.lookAway();
        assert.equal(await tab.evaluate(() => document.body.dataset.update ?? ''), '', 'a newer version before one');
        await pause(workerSeenForMs() + 1000);
        // The new version goes up while the student is away from the page.
        await tab.lookAway(async () => {
          await putSite(root, sameLength(first), {minified: true});
          dateSite(root);
          assert.equal(sizes(root)[1], worker, 'the new worker is not of the same size as the old');
        });
        const deadline = Date.now() + 15000;
        while (await tab.evaluate(() => document.body.dataset.update ?? '') !== 'ready') {
          assert.ok(Date.now() < deadline, 'the page looked at again never said that a newer version is ready');
          await pause(100);
        }
        assert.equal(await shownVersion(tab), first, 'the open page changed under the reader');
        assert.equal(await shownVersion(await open(url)), sameLength(first), 'the next visit');
      }));

    // The site on Debian's nginx with its defaults: no caching headers, and
    // validators of the file's time and size, which a new version of the
    // same size and time shares with the old.
    check('on a stock server, a new version of the same size and time reaches the student by the second visit, ' +
      'and stays, online and offline', (t) => onStock(t, async (url, stock) => {
        const headers = (await fetch(url)).headers;
        assert.deepEqual([headers.get('cache-control'), headers.get('expires'), Boolean(headers.get('etag')),
          headers.get('last-modified')], [null, null, true, releaseTime.toUTCString()], 'not as a stock server answers');
        let tab = await open(url);
        if (!await hasWorkers(t, tab)) {
          return;
        }
        await controlled(tab);
        tab = await open(url);
        const first = await shownVersion(tab);
        const before = sizes(root);
        await putSite(root, sameLength(first));
        dateSite(root);
        assert.deepEqual(sizes(root), before, 'the new version is not of the same size as the old');
        const newer = sameLength(first);
        tab = await open(url);
        t.diagnostic(`${name}: the first visit after the update showed ${await shownVersion(tab)}`);
        for (const visit of ['the second visit', 'a later visit']) {
          tab = await open(url);
          assert.equal(await shownVersion(tab), newer, `${visit} after the update`);
        }
        await tab.reload('input');
        assert.equal(await shownVersion(tab), newer, 'a reload after the update');
        tab = await open(`${url}index.html#sheet=3,5,7`);
        assert.equal(await shownVersion(tab), newer, 'a sheet link after the update');
        await stock.stop();
        tab = await open(url);
        assert.equal(await shownVersion(tab), newer, 'offline after the update');
      }));
  });
}

// Chromium's own word on the site as an app, and the site's page from
// file://, which must stay the plain page.
describe('chromium: the site as an app', {skip: skipWhy ?? false}, () => {
  let browser = null;
  let root = null;
  let server = null;
  before(async () => {
    browser = await launchChromium(env);
    root = mkdtempSync(join(tmpdir(), 'modpow-site-'));
    await putSite(root);
    server = await serve(root);
  });
  after(async () => {
    await server?.stop();
    await browser?.close();
    rmSync(root ?? '', {recursive: true, force: true});
  });

  test('installable, with its icons at their stated sizes', async () => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
    const cdp = await page.createCDPSession();
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(readFileSync(join(root, subPath, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'), 'no maskable icon');
    for (const icon of manifest.icons) {
      assert.equal(pngSize(join(root, subPath, icon.src)), icon.sizes, icon.src);
    }
    assert.equal(pngSize(join(root, subPath, 'icons/apple-touch-icon.png')), '180x180');
    const links = await page.evaluate(() => [...document.querySelectorAll('link[rel]')]
      .map((link) => `${link.rel} ${link.getAttribute('href')}`).filter((link) => !link.startsWith('expect')));
    assert.deepEqual(links, ['manifest manifest.webmanifest', 'apple-touch-icon icons/apple-touch-icon.png']);
    await page.close();
  });

  test('its page from file:// has no worker, no error and makes no request', async () => {
    const page = await browser.newPage();
    const seen = [];
    page.on('request', (request) => {
      if (!request.url().startsWith('file:') || !request.url().endsWith('index.html')) {
        seen.push(`request ${request.url()}`);
      }
    });
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') {
        seen.push(`${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => seen.push(`error: ${error.message}`));
    await page.goto(pathToFileURL(join(root, subPath, 'index.html')).href);
    await page.waitForFunction(() => document.body.dataset.state === 'input', {timeout: 10000});
    // The page loaded, and two frames drawn since: site.js has done what
    // it does at the load.
    await page.waitForFunction(() => document.readyState === 'complete', {timeout: 10000});
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const state = await page.evaluate(async () => ({
      worker: Boolean(navigator.serviceWorker && await navigator.serviceWorker.getRegistration().catch(() => null)),
      links: document.querySelectorAll('link[rel="manifest"], link[rel="apple-touch-icon"]').length,
    }));
    assert.deepEqual({...state, seen}, {worker: false, links: 0, seen: []});
    await page.close();
  });
});
