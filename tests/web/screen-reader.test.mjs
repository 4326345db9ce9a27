// The page heard through a real screen reader, as a student who cannot see
// the screen works it: Orca (tests/web/driver/desktop.mjs) with Firefox ESR and
// with Chromium, the page opened from the address bar (served with its
// load held back, as on a slow network or a busy machine), every key a
// real key event.  In each browser, one grouped check: a worked sheet (3,
// 5, 7, then a key), a run that cannot be worked (abc, then a key), then
// both sheets read back line by line in browse mode, the worked one's
// explanation opened on the way; what Orca spoke judged against what a
// student at a terminal hears; then a try sheet worked by keyboard; then a
// class set worked to its result, and the teacher's table read a cell at
// a time, each with its header.  Then, in a test of its own, practice: its
// plan, its end and question, its progress table and a worked step.  A
// rule broken fails naming the rule and quoting what was spoken.
// Environment as for page.test.mjs: MODPOW_WEB_PAGE, MODPOW_CHROMIUM.
import assert from 'node:assert/strict';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {studentSet} from '../../web/page/common/class/draw.js';
import {classLinkTo, defaults as classDefaults} from '../../web/page/common/class/settings.js';
import {Desktop, firefoxPath, launchOnDesktop} from './driver/index.mjs';
import {expectedBlanks} from './try.mjs';
import {serveStatic} from './serve.mjs';

const env = process.env;
const stateMs = 20000;
const prompts = ['Please enter your number:', 'Please enter your power (up to 255):', 'Please enter your mod:'];
const waitWords = 'Tap the sheet or press any key to finish.';
const keyPrompt = 'Press any key to exit...';
const badInput = 'Please enter whole numbers from -2147483648 to 2147483647.';
// The page served with its load event held back this long, as on a slow
// network or a busy machine: a screen reader forgets what a live region
// says while the page is still loading.
const heldLoadMs = 3000;

const skipWhy = !existsSync(env.MODPOW_WEB_PAGE ?? '') ? 'MODPOW_WEB_PAGE names no file (emscripten missing?)'
  : Desktop.cannot();
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The text of what Orca said, one utterance a line, keys named as pressed
// left out.
function spoken(said) {
  return said.filter((u) => !u.echo).map((u) => u.text);
}

function quote(lines) {
  return JSON.stringify(lines, null, 1);
}

function count(text, part) {
  return text.split(part).length - 1;
}

// A worked sheet as it should be heard: each prompt once, as it appears;
// nothing typed said again; every line of the sheet once, in order; the
// page's word at the wait after the sheet's last line; how the run ended,
// once, after the key.
function judgeSheet(said, sheetLines, typed) {
  const lines = spoken(said.during);
  for (const prompt of prompts) {
    assert.equal(lines.filter((line) => line.includes(prompt)).length, 1,
      `each prompt spoken once, when it appears: "${prompt}"; Orca said ${quote(lines)}`);
  }
  for (const number of typed) {
    assert.ok(!lines.some((line) => line.trim() === number),
      `what the student typed is not announced again: "${number}"; Orca said ${quote(lines)}`);
  }
  const heard = lines.join('\n');
  let at = heard.indexOf(prompts[2]);
  for (const line of sheetLines) {
    const next = heard.indexOf(line, at);
    assert.ok(next >= 0, `every line of the sheet spoken, top to bottom: "${line}" missing or out of order; ` +
      `Orca said ${quote(lines)}`);
    at = next + line.length;
  }
  for (const line of new Set(sheetLines)) {
    assert.equal(count(heard, line), sheetLines.filter((l) => l === line).length,
      `every line of the sheet spoken once: "${line}"; Orca said ${quote(lines)}`);
  }
  assert.equal(count(heard, waitWords), 1, `the wait's words spoken once; Orca said ${quote(lines)}`);
  assert.ok(heard.indexOf(waitWords) > heard.lastIndexOf(keyPrompt),
    `the page's word at the wait spoken after the sheet's last line; Orca said ${quote(lines)}`);
  const after = spoken(said.afterKey).join('\n');
  assert.equal(count(after, 'Finished.'), 1, `"Finished." spoken once after the key; Orca said ${quote(spoken(said.afterKey))}`);
  assert.ok(![...lines, ...spoken(said.afterKey)].some((line) => line.includes('the number as typed')),
    `the sheet's explanation is not spoken unasked; Orca said ${quote(spoken(said.afterKey))}`);
}

// A run that cannot be worked: its message before the key prompt, and how
// it ended once after the key.
function judgeError(said) {
  const lines = spoken(said.during);
  const heard = lines.join('\n');
  assert.equal(count(heard, badInput), 1, `the error message spoken once; Orca said ${quote(lines)}`);
  assert.ok(heard.indexOf(badInput) < heard.indexOf(keyPrompt),
    `the error message spoken before "${keyPrompt}"; Orca said ${quote(lines)}`);
  const after = spoken(said.afterKey).join('\n');
  assert.equal(count(after, 'could not be worked'), 1,
    `"could not be worked" spoken once after the key; Orca said ${quote(spoken(said.afterKey))}`);
}

// Browse mode, line by line from the top: every line of every sheet spoken
// as its text, in order (a line too long for the window is read as the
// pieces it is drawn in).
function judgeReadBack(said, sheetLines) {
  const lines = spoken(said);
  const heard = lines.join(' ').replace(/\s+/g, ' ');
  let at = 0;
  for (const line of sheetLines) {
    const next = heard.indexOf(line.replace(/\s+/g, ' ').trim(), at);
    assert.ok(next >= 0, `read back line by line, each line is its text: "${line}" not heard in order; ` +
      `Orca said ${quote(lines)}`);
    at = next + line.length;
  }
}

for (const name of ['firefox', 'chromium']) {
  describe(`${name} with Orca`, {skip: skipWhy ?? false}, () => {
    const desktop = new Desktop(name);
    let browser = null;
    let profile = null;
    let server = null;
    let cannot = null;
    before(async () => {
      if (name === 'firefox' ? !existsSync(firefoxPath) : !existsSync(env.MODPOW_CHROMIUM ?? '')) {
        cannot = `no ${name} here`;
        return;
      }
      server = await serveStatic(dirname(env.MODPOW_WEB_PAGE), [`--hold-tail=${heldLoadMs}`]);
      await desktop.start();
      profile = mkdtempSync(join(tmpdir(), 'modpow-profile-'));
      browser = await launchOnDesktop(name, env, desktop, profile);
    });
    after(async () => {
      await browser?.close().catch(() => {});
      await desktop.stop();
      await server?.stop();
      rmSync(profile ?? '', {recursive: true, force: true});
    });

    // What the tests do through the page and Orca: the page asked (null
    // while it is between pages), waited for, its rows read; Orca heard,
    // and browse mode read down.
    const toolsFor = (tab) => {
      const page = (fn, ...args) => tab.evaluate(fn, ...args).catch(() => null);
      const untilPage = async (check, what, ...args) => {
        const deadline = Date.now() + stateMs;
        while (!await page(check, ...args)) {
          assert.ok(Date.now() < deadline,
            `the page never came to ${what}; it is "${await page(() => document.body.dataset.state)}"; ` +
            `Orca last said ${quote(desktop.said().slice(-10).map((u) => u.text))}`);
          await pause(100);
        }
        await desktop.quiet();
      };
      const rowsOf = (selector) => page((wanted) => [...document.querySelectorAll(wanted)]
        .map((row) => row.textContent.trim()).filter((text) => text !== ''), selector);
      // Waits until Orca, after the utterance "from", has said what passes
      // the check: what a student waits to hear before the next key.
      const hear = (from, check, what) => desktop.until((said) => spoken(said.slice(from)).some(check), what);
      // Browse mode, a line at a time down, each line heard before the next
      // key, until what Orca said since the utterance "from" holds the
      // words, or after most lines.
      const readDown = async (from, words, most) => {
        for (let i = 0; i < most && !spoken(desktop.said().slice(from)).some((line) => line.includes(words)); i++) {
          const at = desktop.said().length;
          desktop.key('Down');
          await hear(at, () => true, 'the line below');
          await desktop.quiet(300);
        }
      };
      return {page, untilPage, rowsOf, hear, readDown};
    };

    test(`${name}: a sheet, an error and the read-back, heard as at a terminal; then a try sheet and a class`, async (t) => {
      if (cannot) {
        t.skip(cannot);
        return;
      }
      const [tab] = await browser.pages();
      const {page, untilPage, rowsOf, hear, readDown} = toolsFor(tab);
      // A run worked line by line from the utterance "from" on, as a
      // student works it: each number typed once its prompt has been heard
      // (on a slow machine it comes late, and a number typed before it
      // would answer a question not yet asked); what Orca said up to the
      // key that ends the wait, and after it.
      const work = async (from, lines) => {
        let asked = from;
        for (const [i, line] of lines.entries()) {
          await hear(asked, (said) => said.includes(prompts[i]), `the prompt "${prompts[i]}"`);
          await desktop.quiet();
          asked = desktop.said().length;
          desktop.type(line);
          desktop.key('Return');
          await untilPage((typed) => document.querySelectorAll('#transcript .typed').length > typed &&
            ['input', 'key'].includes(document.body.dataset.state), `its next step after "${line}"`, i);
        }
        await untilPage(() => document.body.dataset.state === 'key', 'the key wait');
        await hear(from, (line) => line.includes(waitWords), `the wait's words, "${waitWords}"`);
        await desktop.quiet();
        // The key goes where the student's keys have gone: to the line,
        // which still has the focus, Orca in focus mode there.
        await untilPage(() => document.activeElement?.id === 'line', 'the wait with the focus on the line');
        const modes = spoken(desktop.said()).filter((line) => /^(Focus|Browse) mode$/.test(line));
        assert.equal(modes.at(-1), 'Focus mode', `Orca is not in focus mode at the wait; Orca said ${
          quote(spoken(desktop.said().slice(from)))}`);
        const keyAt = desktop.said().length;
        desktop.key('q');
        await untilPage(() => document.body.dataset.state === 'ended', 'its end');
        await hear(keyAt, (line) => line.startsWith('Run again'), 'Run again named');
        await desktop.quiet();
        const said = desktop.said();
        return {during: said.slice(from, keyAt), afterKey: said.slice(keyAt)};
      };
      const fresh = () => document.body.dataset.state === 'input' && !document.querySelector('#transcript .typed');
      // A new run's line, in focus mode, where what is typed reaches it.
      const ready = async (from, what) => {
        await untilPage(fresh, what);
        await hear(from, (line) => line === 'Focus mode', `focus mode on the line, at ${what}`);
        await desktop.quiet();
      };

      // The page opened as a student opens it: its address typed, from a
      // server that holds its load back.  The browser takes keys in order:
      // the address typed after Ctrl+L goes to the address bar.
      await desktop.quiet();
      const opening = desktop.said().length;
      desktop.key('ctrl+l');
      desktop.type(`http://127.0.0.1:${server.port}/${basename(env.MODPOW_WEB_PAGE)}`);
      desktop.key('Return');
      await ready(opening, 'its first prompt');
      const sheet = await work(opening, ['3', '5', '7']);
      const sheetRows = await rowsOf('#transcript .row');
      const worked = sheetRows.slice(sheetRows.findIndex((row) => row.startsWith(prompts[2])) + 1);
      judgeSheet(sheet, worked, ['3', '5', '7']);

      // Enter on Run again, and a run that cannot be worked.
      const again = desktop.said().length;
      desktop.key('Return');
      await ready(again, 'the next run');
      judgeError(await work(again, ['abc']));

      // Both sheets read in browse mode, a line at a time from the top,
      // until the input line after them; the worked sheet's explanation,
      // met closed after its rows, opened with Enter and read on.
      const explained = await page(() => [...document.querySelectorAll('#earlier .explain .step, #earlier .explain .answer')]
        .flatMap((step) => (step.dataset.line ? [step.querySelector('.line').textContent, step.querySelector('.why').textContent]
          : [step.textContent])));
      assert.ok(explained?.length > 0, 'the worked sheet has no explanation to read');
      const rows = [...await rowsOf('#earlier .sheet .row'), ...explained, ...await rowsOf('#transcript .row')];
      const reading = desktop.said().length;
      desktop.key('ctrl+Home');
      await hear(reading, (line) => line.includes('heading level 1'), 'the top of the page');
      let opened = false;
      // What was said up to the last look: a line heard only after it
      // (Orca fell quiet, then went on) was passed by the next Down.
      let looked = reading;
      const explainSaid = (from, to) => spoken(desktop.said().slice(from, to)).some((line) =>
        line.includes('Explain this sheet'));
      for (let i = 0; i < 160 && !spoken(desktop.said().slice(reading)).some((line) => line.startsWith('Your input')); i++) {
        const from = desktop.said().length;
        desktop.key('Down');
        await hear(from, () => true, 'the next line');
        await desktop.quiet(300);
        const passed = !opened && explainSaid(looked, from);
        if (passed) {
          const back = desktop.said().length;
          desktop.key('Up');
          await hear(back, (line) => line.includes('Explain this sheet'), 'the explanation\'s button, gone back to');
          await desktop.quiet(300);
        }
        if (!opened && (passed || explainSaid(from))) {
          opened = true;
          const at = desktop.said().length;
          desktop.key('Return');
          await hear(at, (line) => /expanded/i.test(line), 'the explanation opened');
          await desktop.quiet(300);
        }
        looked = desktop.said().length;
      }
      assert.ok(opened, `the explanation was never met; Orca said ${quote(spoken(desktop.said().slice(reading)))}`);
      judgeReadBack(desktop.said().slice(reading), rows);

      // A try sheet, opened by a teacher's link (a page of its own, as a
      // link from elsewhere opens it) and worked by keyboard: each blank
      // named by what it asks as it takes the focus, each result and hint
      // heard once, in order, and no figure still blank ever spoken.
      const trying = desktop.said().length;
      const link = `http://127.0.0.1:${server.port}/${basename(env.MODPOW_WEB_PAGE)}?homework#try=3,5,7&level=2`;
      if (name === 'chromium') {
        // Its address bar completes what is typed from its history while
        // the keys still come, and puts the completion amid them: the link
        // is followed as a link is, not typed, after a key that is no
        // reading command (Orca takes a focus that follows its own caret
        // navigation, the read-back above, for more of it, in browse mode).
        desktop.key('Escape');
        await desktop.quiet();
        tab.goto(link).catch(() => {});
      } else {
        desktop.key('ctrl+l');
        desktop.type(link);
        desktop.key('Return');
      }
      await untilPage(() => document.body.dataset.state === 'try' &&
        document.activeElement?.matches('input.blank'), 'a try sheet with its first blank focused');
      assert.equal(await page(() => location.hash), '#try=3,5,7&level=2', 'the link as typed');
      // Each step: what is typed, then what is heard of it and of the next
      // blank (how a figure was judged is said as the next blank's name
      // begins, so that the two come in this order).
      const intro = 'Try this sheet: 3 to the power 5 modulo 7, level 2: 4 blanks. Write each figure and press Enter.';
      await hear(trying, (line) => line.includes(intro) && line.includes('the first product line, factor 1 of 2'),
        'the try sheet\'s start, then its first blank named');
      const steps = [
        ['9', ['Not yet. The chain starts from the picked rows, lowest first: rows 1, 3.']],
        ['3', ['Right, 3.', 'the first product line, factor 2 of 2: the second picked row\u2019s figure']],
        ['4', ['Right, 4.', 'the second product line, the first figure: 3 times 4 modulo 7']],
        // A slip that the figure shows (the product not reduced) named
        // before the working.
        ['12', ['Not yet. 12 is 3 \u00d7 4 itself; the line keeps what it leaves over 7. 3 \u00d7 4 = 12 = 1 \u00d7 7 + ?']],
        ['6', ['Shown: 3 \u00d7 4 = 12 = 1 \u00d7 7 + 5.', 'the answer: 3 to the power 5 modulo 7']],
        ['5', ['Right, 5.', '3 to the power 5 modulo 7, level 2: 2 of 4 figures right at the first try, 1 at the second, ' +
          '1 shown.']],
      ];
      const sent = [];
      for (const [text, heard] of steps) {
        await desktop.quiet();
        const from = desktop.said().length;
        sent.push(from);
        desktop.type(text);
        desktop.key('Return');
        await hear(from, (line) => line.includes(heard.at(-1)), `"${heard.at(-1)}" after ${text}`);
      }
      await desktop.quiet();
      const tried = spoken(desktop.said().slice(trying));
      const heardAll = tried.join('\n');
      let at = heardAll.indexOf(intro);
      for (const words of steps.flatMap(([, heard]) => heard)) {
        const next = heardAll.indexOf(words, at);
        assert.ok(next >= 0, `heard in order: "${words}"; Orca said ${quote(tried)}`);
        at = next + words.length;
      }
      for (const once of [intro, ...steps.map(([, heard]) => heard[0])]) {
        assert.equal(count(heardAll, once), 1, `heard once: "${once}"; Orca said ${quote(tried)}`);
      }
      // Each line of the sheet unheard until its last blank was sent.
      for (const [withheld, step] of [['=3*4* (mod 7)', 2], ['=5* (mod 7)', 4], ['4* (mod 7)', 2]]) {
        const before = spoken(desktop.said().slice(trying, sent[step]));
        assert.ok(!before.some((line) => line.includes(withheld)),
          `"${withheld}" was spoken while still blank; Orca said ${quote(before)}`);
      }
      // At the end the next step has the focus, named with what came
      // before it and what follows.
      assert.equal(await page(() => document.activeElement?.id), 'new-exercise', 'the focus at the end');
      assert.ok(heardAll.includes('Next: New exercise, or Run again.'), `what follows; Orca said ${quote(tried)}`);
      // The worked sheet read back in browse mode: its title found as a
      // heading (back from the next step), then a line at a time down to its
      // summary: every written box heard with its figure and how it was
      // judged, and said once wherever its line is read (Chromium's lines
      // may be met twice on the way).
      const title = desktop.said().length;
      desktop.key('shift+h');
      await hear(title, (line) => line.startsWith('Try this sheet: 3'), 'the try sheet\'s title, as a heading');
      await desktop.quiet(300);
      const back = desktop.said().length;
      await readDown(back, 'figures right at the', 30);
      const readBack = spoken(desktop.said().slice(back));
      for (const box of ['the first product line, the first figure: 3, right at the second try',
        'the first product line, factor 2: 4, right', 'the second product line, the first figure: 5, shown',
        'the answer: 5, right']) {
        assert.ok(readBack.some((line) => line.includes(box)), `"${box}" never read back; Orca said ${quote(readBack)}`);
        assert.ok(readBack.every((line) => count(line, box) <= 1), `"${box}" said twice; Orca said ${quote(readBack)}`);
      }

      // A class set, as its student hears it: the class link followed, the
      // name box named as it takes the focus, the set worked by keyboard,
      // and at its end the result to hand in, Copy result focused and
      // named, with what to do next.
      const base = `http://127.0.0.1:${server.port}/${basename(env.MODPOW_WEB_PAGE)}`;
      const classSettings = {...classDefaults, seed: 'K4Y0VT0005', count: 1, level: 1};
      const classing = desktop.said().length;
      desktop.key('Escape');
      await desktop.quiet();
      tab.goto(classLinkTo(`${base}?class`, classSettings)).catch(() => {});
      await untilPage(() => document.body.dataset.state === 'name' && document.activeElement?.id === 'student-name',
        'a class link asking the name');
      await hear(classing, (line) => line.includes('Your name'), 'the name box named');
      await desktop.quiet();
      // No name: the refusal heard once, the box still taking what is
      // typed (Orca left in focus mode there).
      const refusing = desktop.said().length;
      desktop.key('Return');
      const refusal = 'Type your name first, as your teacher knows it: it gives you your own numbers.';
      await hear(refusing, (line) => line.includes(refusal), 'the empty name refused');
      await desktop.quiet(1500);
      const refused = spoken(desktop.said().slice(refusing));
      assert.equal(count(refused.join('\n'), refusal), 1, `the refusal heard once; Orca said ${quote(refused)}`);
      desktop.type('Ada');
      await untilPage(() => document.getElementById('student-name').value === 'Ada', 'the name typed into its box');
      await desktop.quiet();
      // The set's start heard at once: its title, its numbers and its
      // first blank, as the box takes the focus.
      const starting = desktop.said().length;
      desktop.key('Return');
      await untilPage(() => document.body.dataset.state === 'try' && document.activeElement?.matches('input.blank'),
        'the class set\'s first blank focused');
      const numbers = studentSet(classSettings, 'Ada')[0].join(' ');
      const [number, power, mod] = numbers.split(' ');
      // (The blank's name is what the try sheet tells, as its own.)
      await desktop.until((said) => spoken(said.slice(starting)).some((line) =>
        line.includes(`Try this sheet: ${number} to the power ${power} modulo ${mod}, level 1: `) &&
        /Write each figure and press Enter\. the \w+ product line/.test(line)),
      'the class set\'s start and its first blank, within 3 s', 3000);
      for (const blank of expectedBlanks(numbers, 1).blanks) {
        await desktop.quiet();
        const from = desktop.said().length;
        desktop.type(blank.value);
        desktop.key('Return');
        await hear(from, (line) => line.includes(`Right, ${blank.value}.`), `"Right, ${blank.value}."`);
      }
      await hear(classing, (line) => line.includes('Class set done. Next: Copy result, and hand it in.'),
        'the class set\'s end, with what follows');
      await desktop.quiet();
      const ended = spoken(desktop.said().slice(classing));
      assert.ok(ended.some((line) => line.includes('Copy result')), `Copy result named at the end; Orca said ${quote(ended)}`);
      assert.equal(await page(() => document.activeElement?.textContent), 'Copy result', 'the focus at the class set\'s end');
      const code = await page(() => document.querySelector('.class-result').dataset.code);
      // Read up from Copy result, line by line: the result code is met.
      const grouped = await page(() => document.querySelector('.result-code code').textContent);
      const upward = desktop.said().length;
      for (let up = 0; up < 6 && !spoken(desktop.said().slice(upward)).some((line) => line.includes(grouped)); up++) {
        desktop.key('Up');
        await desktop.quiet(500);
      }
      const readUp = spoken(desktop.said().slice(upward));
      assert.ok(readUp.some((line) => line.includes(grouped)), `reading up from Copy result never met the code; ` +
        `Orca said ${quote(readUp)}`);

      // The teacher's page with that code read into the table, the table
      // reached by Orca's table key and read a cell at a time, each cell
      // with its header.
      await page(() => document.activeElement?.blur());
      tab.goto(classLinkTo(base, classSettings, 'teach')).catch(() => {});
      await untilPage(() => document.body.dataset.state === 'teach', 'the teacher\'s page');
      // The teacher's list names the student whose check the code carries.
      await page((given) => {
        const names = document.getElementById('names');
        names.value = 'Ada';
        names.dispatchEvent(new Event('input', {bubbles: true}));
        document.getElementById('results').value = given;
        document.getElementById('add-results').focus();
      }, code);
      await desktop.quiet();
      desktop.key('Return');
      await untilPage(() => document.querySelector('#class-table tbody tr') !== null, 'the code in the table');
      await desktop.quiet();
      const tabling = desktop.said().length;
      desktop.key('Tab');
      await hear(tabling, (line) => /region/i.test(line), 'the table\'s region');
      await desktop.quiet(300);
      desktop.key('t');
      await hear(tabling, (line) => /table with/i.test(line), 'the table');
      await desktop.quiet(300);
      await readDown(tabling, 'Ada', 8);
      const table = spoken(desktop.said().slice(tabling));
      assert.ok(table.some((line) => line.includes('table with 3 rows 5 columns')),
        `the table heard as a table; Orca said ${quote(table)}`);
      // Each of the student's cells heard with its column's header.
      const cells = await page(() => {
        const heads = [...document.querySelectorAll('#class-table thead th')].map((th) =>
          th.textContent);
        return [...document.querySelectorAll('#class-table tbody td')].map((td) =>
          `${heads[td.cellIndex]} column header ${td.textContent}`);
      });
      for (const cell of cells) {
        assert.ok(table.some((line) => line.includes(cell)), `"${cell}" not heard; Orca said ${quote(table)}`);
      }
    });

    test(`${name}: practice: the plan as the sheet opens, the end with its question, the question's group, the ` +
      'progress table a cell at a time, and a worked step with its working', async (t) => {
      if (cannot) {
        t.skip(cannot);
        return;
      }
      const [tab] = await browser.pages();
      const {page, untilPage, hear, readDown} = toolsFor(tab);
      const base = `http://127.0.0.1:${server.port}/${basename(env.MODPOW_WEB_PAGE)}`;
      // A student who has shown the answer on three sheets, working
      // 7^123 mod 221: the products start, at their probe, the others of
      // them worked.
      desktop.key('Escape');
      await desktop.quiet();
      tab.goto(`${base}?practice-setup`).catch(() => {});
      await untilPage(() => document.body.dataset.state === 'input', 'the page, to keep a student\'s record in');
      await page(() => {
        localStorage.setItem('modpow-sheet.practice', JSON.stringify({version: 1, data: {skills:
          {answer: {p: 0.9755, seen: 3, last: [true, true, true]}}, slips: {}, sheets: 3}}));
        localStorage.setItem('modpow-sheet.practice-sheet', JSON.stringify({version: 1,
          data: {numbers: ['7', '123', '221'], trying: null}}));
      });
      const opening = desktop.said().length;
      tab.goto(`${base}?practice#practice`).catch(() => {});
      await untilPage(() => document.body.dataset.state === 'try' && document.activeElement?.matches('input.blank'),
        'the practice sheet with its first blank focused');
      const plan = 'Blank today: the answer, 1 of the 5 products; worked: the other products; given: the rows ' +
        'picked, the squares, the binary line.';
      assert.equal(await page(() => document.querySelector('main > .try .try-level').textContent), plan);
      await hear(opening, (line) => line.includes(`Practice sheet 4: 7 to the power 123 modulo 221. ${plan} 2 blanks.`) &&
        /Write each figure and press Enter\. the sixth product line/.test(line), 'the sheet\'s plan as it opens');
      const blanks = await page(() => [...document.querySelectorAll('main > .try input.blank')].map((input) =>
        `${input.dataset.line}.${input.dataset.figure}`));
      const figures = new Map(expectedBlanks('7 123 221', 4).blanks.map((blank) => [`${blank.line}.${blank.figure}`,
        blank.value]));
      for (const figure of blanks.map((key) => figures.get(key))) {
        await desktop.quiet();
        const from = desktop.said().length;
        desktop.type(figure);
        desktop.key('Return');
        await hear(from, (line) => line.includes(`Right, ${figure}.`), `"Right, ${figure}."`);
      }
      const asked = await page(() => document.querySelector('main > .try fieldset.practice-question legend')
        .textContent.replace(/^One question: /, ''));
      await hear(opening, (line) => line.includes(`One question waits above Next sheet: ${asked}`) &&
        line.includes('Next: Next sheet.'), 'the end, with its question');
      await untilPage(() => document.activeElement?.matches('button.next-sheet'), 'Next sheet focused');
      // Back from Next sheet to the question: its Answer, then its group,
      // named by the question.
      const grouping = desktop.said().length;
      desktop.key('shift+Tab');
      await hear(grouping, (line) => line.includes(`One question: ${asked}`), 'the question\'s group, by its question');
      await hear(grouping, (line) => line.includes('Answer push button'), 'the question\'s Answer button');
      await desktop.quiet(300);
      const choosing = desktop.said().length;
      desktop.key('shift+Tab');
      await hear(choosing, (line) => /radio button/i.test(line), 'a reason, as a radio button');
      await desktop.quiet(300);
      desktop.key('space');
      await untilPage(() => document.querySelector('main > .try fieldset.practice-question input:checked') !== null,
        'a reason chosen');
      const answering = desktop.said().length;
      desktop.key('Tab');
      await desktop.quiet(300);
      desktop.key('Return');
      await hear(answering, (line) => /^(Right: |Not that one\. The reason is: )/.test(line), 'the reason, said');
      await desktop.quiet();
      // The progress table, opened from its disclosure and read a cell at a
      // time, each cell with its column's header.
      await page(() => document.querySelector('#my-progress summary').focus());
      await desktop.quiet();
      const tabling = desktop.said().length;
      desktop.key('Return');
      await untilPage(() => document.getElementById('my-progress').open, 'My progress open');
      desktop.key('Tab');
      await hear(tabling, (line) => /region/i.test(line), 'the progress table\'s region');
      await desktop.quiet(300);
      desktop.key('t');
      await hear(tabling, (line) => /table with/i.test(line), 'the progress table');
      await desktop.quiet(300);
      await readDown(tabling, 'The answer', 12);
      await readDown(tabling, 'Last five sheets column header', 8);
      const table = spoken(desktop.said().slice(tabling));
      assert.ok(table.some((line) => line.includes('table with 8 rows 4 columns')),
        `the progress table heard as a table; Orca said ${quote(table)}`);
      const percent = await page(() => document.querySelector('#progress tr[data-skill="answer"] td.estimate').textContent);
      for (const cell of [`Where you are column header mastered`, `Estimate column header ${percent}`]) {
        assert.ok(table.some((line) => line.includes(cell)), `"${cell}" not heard; Orca said ${quote(table)}`);
      }
      // A worked step read in browse mode: the sheet's title as a heading,
      // then down to the working under a product line.
      const reading = desktop.said().length;
      desktop.key('h');
      await hear(reading, (line) => line.startsWith('Practice sheet 4'), 'the practice sheet\'s title, as a heading');
      await desktop.quiet(300);
      const working = '7 \u00d7 49 = 343 = 1 \u00d7 221 + 122.';
      await readDown(reading, working, 30);
      const read = spoken(desktop.said().slice(reading));
      assert.ok(read.some((line) => line.includes(working)), `the worked step's working never heard; Orca said ${
        quote(read)}`);
    });
  });
}
