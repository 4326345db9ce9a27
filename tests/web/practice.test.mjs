// Practice (#practice) in each engine that students' devices run, worked
// by scripted students, sheet after sheet, each figure typed into its
// blank: one who works every figure right, one who never reduces a square
// (types the base squared), one who reads the binary digits from the left
// when picking rows.  Every right figure comes from the native program's
// sheet of the exercise the page chose; New exercise's random source is
// seeded, so that a run shows the same exercises.  Then what the page
// keeps: the progress table against the record in local storage, its size,
// no request beyond the page,
// a question never taken as evidence, a reload going on with the sheet,
// and a record that cannot be read, or was written by a newer page.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {readSheet} from '../../web/page/common/sheet/read.js';
import {engineNames, requestsBeyond, runNative, useEngine, watchRequests} from './driver/index.mjs';
import {expectedBlanks, write} from './try.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';
const desktop = {width: 1280, height: 800};

const skipWhy = existsSync(env.MODPOW_WEB_PAGE ?? '') ? null : 'MODPOW_WEB_PAGE names no file (emscripten missing?)';
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

const keyOf = (blank) => `${blank.line}.${blank.figure}`;

// The figures a scripted student types: the right one, or the one their
// misconception makes, where it makes one.
const students = {
  perfect: () => null,
  // Types the row's base squared, never its remainder.
  squares: (blank, sheet) => (blank.skill === 'square' ? String(sheet.rows[blank.line - 2].value ** 2n) : null),
  // Picks the rows as if the binary line were read from the left: the
  // k-th digit from the left picks row k.
  fromLeft: (blank, sheet) => {
    if (blank.skill !== 'pick') {
      return null;
    }
    const rows = [...sheet.binary.digits].flatMap((digit, i) => (digit === '1' ? [i + 1] : []));
    return String(sheet.rows[rows[blank.figure] - 1].value);
  },
};

// What the page shows of the practice sheet on it, and what it keeps.
function readPractice(tab) {
  return tab.evaluate(() => {
    const section = document.querySelector('main > section.try');
    const kept = localStorage.getItem('modpow-sheet.practice');
    return {id: section?.id ?? null, numbers: section?.dataset.numbers ?? null, state: document.body.dataset.state,
      plan: section?.querySelector('.try-level')?.textContent ?? '',
      title: section?.querySelector('h2')?.textContent ?? '',
      blanks: [...section?.querySelectorAll('input.blank') ?? []].map((input) => ({line: input.dataset.line === 'answer'
        ? 'answer' : Number(input.dataset.line), figure: Number(input.dataset.figure), skill: input.dataset.skill})),
      working: [...section?.querySelectorAll('.working') ?? []].map((each) => ({line: each.dataset.line,
        text: each.textContent})),
      progress: [...document.querySelectorAll('table#progress tbody tr')].map((row) => ({skill: row.dataset.skill,
        band: row.dataset.band, cells: [...row.cells].map((cell) => cell.textContent.trim())})),
      mostOften: document.getElementById('most-often').hidden ? '' : document.getElementById('most-often').textContent,
      question: [...section?.querySelectorAll('fieldset.practice-question') ?? []].map((group) =>
        ({legend: group.querySelector('legend').textContent, options: group.querySelectorAll('input[type=radio]').length})),
      focused: document.activeElement?.matches('button.next-sheet') ? 'next sheet' : document.activeElement?.tagName,
      notice: document.getElementById('practice-notice').hidden ? '' : document.getElementById('practice-notice').textContent,
      kept, keptBytes: kept === null ? 0 : new TextEncoder().encode(kept).length};
  });
}

// A seeded source in place of the page's Math.random, so that New
// exercise's rules choose the same exercises each run.
async function seed(tab, start) {
  await tab.evaluate((first) => {
    let state = first;
    Math.random = () => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state / 2147483648;
    };
  }, start);
}

for (const name of engineNames) {
  describe(name, {skip: skipWhy ?? false}, () => {
    const {check, engine} = useEngine(name, env);

    // The page opened on the run, its store emptied (or given `kept`),
    // New exercise seeded, then #practice followed.
    const startPractice = async (start, kept = null) => {
      const tab = await engine().open(`${pageUrl}#`, desktop);
      await tab.until('input');
      await tab.evaluate((value) => {
        localStorage.clear();
        if (value !== null) {
          localStorage.setItem('modpow-sheet.practice', value);
        }
      }, kept);
      await seed(tab, start);
      await watchRequests(tab);
      await tab.evaluate(() => {
        location.hash = '#practice';
      });
      await tab.until('try');
      return tab;
    };

    // One practice sheet worked by a student: each blank's first try their
    // own figure, a second try (after a slip) the right one.  Returns what
    // the sheet was, as the page showed it before and after, and the slip
    // messages it gave.
    const workSheet = async (tab, student) => {
      const before = await readPractice(tab);
      const input = before.numbers.split(',').join(' ');
      const sheet = readSheet(runNative(`${input}\n`).out.split('\n'));
      const all = new Map(expectedBlanks(input, 4).blanks.map((blank) => [keyOf(blank), blank]));
      const messages = [];
      for (const shown of before.blanks) {
        const blank = all.get(keyOf(shown));
        assert.ok(blank, `${input}: ${keyOf(shown)} is a figure of the sheet`);
        assert.equal(shown.skill, blank.skill, `${input}: ${keyOf(shown)}'s data-skill`);
        const own = student(blank, sheet);
        const got = await write(tab, own ?? blank.value);
        if (own !== null && own !== blank.value && got.result !== 'right') {
          messages.push(got.hint ?? '');
          await write(tab, blank.value);
        }
      }
      await tab.until('tried');
      // Next sheet takes the focus once the last figure has been told.
      await tab.eventually(() => document.activeElement?.matches('button.next-sheet'));
      const after = await readPractice(tab);
      return {input, sheet, before, after, messages, count: all.size};
    };

    const nextSheet = async (tab, was) => {
      await tab.click('main > section.try button.next-sheet');
      assert.ok(await tab.eventually((id) => document.body.dataset.state === 'try' &&
        document.querySelector('main > section.try')?.id !== id, was.before.id), 'Next sheet opened no new sheet');
    };

    const countOf = (read, skill) => read.blanks.filter((blank) => blank.skill === skill).length;
    const stepsOf = (done, skill) => expectedBlanks(done.input, 4).blanks.filter((blank) => blank.skill === skill).length;
    const hosts = ['binary', 'square', 'pick', 'multiply', 'answer'];
    // Every step of each of these skills blank on the sheet.
    const wholeSkills = (done, n, skills) => {
      for (const skill of skills) {
        assert.equal(countOf(done.before, skill), stepsOf(done, skill), `sheet ${n}: every step of ${skill} blank`);
      }
    };

    check('a perfect student: the answer alone first, then level 1, blanks never fewer, the whole sheet by ' +
      'sheet 10; the table equal to the record, which stays under 4 KiB after 30 sheets', async () => {
      const tab = await startPractice(11);
      let last = 0;
      for (let n = 1; n <= 30; n++) {
        const done = await workSheet(tab, students.perfect);
        const keys = done.before.blanks.map(keyOf);
        if (n === 1) {
          assert.deepEqual(keys, ['answer.0'], 'sheet 1: the answer alone');
          assert.match(done.before.plan, /^Blank today: the answer; given: /);
        }
        if (n === 2) {
          assert.deepEqual(keys, expectedBlanks(done.input, 1).blanks.map(keyOf), 'sheet 2: level 1\'s blanks');
        }
        // Exercises differ in size: the share of the sheet left blank.
        const share = keys.length / done.count;
        assert.ok(share >= last, `sheet ${n}: ${keys.length} of ${done.count} blank, after ${last} of the sheet`);
        last = share;
        assert.deepEqual(done.messages, []);
        assert.equal(done.after.focused, 'next sheet', `sheet ${n}: Next sheet has the focus`);
        assert.equal(done.after.question.length, 1, `sheet ${n}: one question`);
        assert.equal(done.after.question[0].options, 3);
        // The table, row by row, is the record's.
        const record = JSON.parse(done.after.kept);
        assert.equal(record.version, 1);
        for (const row of done.after.progress) {
          const skill = record.data.skills[row.skill];
          assert.equal(row.cells[2], skill ? `${Math.floor(skill.p * 100 + 1e-9)} %` : '\u2014', `${row.skill}'s estimate`);
          assert.equal(row.band, !skill ? 'not started' : skill.p >= 0.95 ? 'mastered' : skill.p >= 0.7 ? 'nearly'
            : 'to practise', `${row.skill}'s band`);
        }
        if (n >= 10) {
          assert.equal(keys.length, done.count, `sheet ${n}: the whole sheet blank`);
          assert.deepEqual(done.after.progress.filter((row) => hosts.includes(row.skill)).map((row) => row.band),
            hosts.map(() => 'mastered'));
        }
        if (n === 30) {
          assert.equal(record.data.sheets, 30);
          assert.ok(done.after.keptBytes <= 4096, `the record is ${done.after.keptBytes} bytes after 30 sheets`);
          assert.deepEqual(await requestsBeyond(tab), [], 'nothing left the device');
        } else {
          await nextSheet(tab, done);
        }
      }
    });

    check('never reduces a square: one square blank from sheet 4 on, the others worked with their working, ' +
      'the slip named; every other step mastered by sheet 12', async () => {
      const tab = await startPractice(11);
      for (let n = 1; n <= 12; n++) {
        const done = await workSheet(tab, students.squares);
        if (n >= 4) {
          assert.equal(countOf(done.before, 'square'), 1, `sheet ${n}: ${done.before.plan}`);
          assert.match(done.before.plan, /^Blank today: [^;]*\b1 of the 7 squares\b.*; worked: [^;]*the other squares/);
          const worked = done.before.working.filter((each) => Number(each.line) >= 2 && Number(each.line) <= 8);
          assert.equal(worked.length, 6, `sheet ${n}: six squares worked`);
          for (const each of worked) {
            const row = done.sheet.rows[Number(each.line) - 1];
            assert.ok(each.text.endsWith(` ${row.value}.`), `sheet ${n}, row ${each.line}'s working: ${each.text}`);
          }
          assert.equal(done.messages.length, 1, `sheet ${n}: the probe slipped`);
          assert.match(done.messages[0], /itself/, `sheet ${n}: ${done.messages[0]}`);
        }
        if (n === 12) {
          wholeSkills(done, n, ['binary', 'pick', 'multiply', 'answer']);
          const square = done.after.progress.find((row) => row.skill === 'square');
          assert.equal(square.band, 'to practise');
          assert.match(done.after.mostOften, /^Most often: a square not reduced \(\d+ times\)\.$/);
        } else {
          await nextSheet(tab, done);
        }
      }
    });

    check('reads the binary digits from the left: the rows picked kept at one blank from 3 sheets after the ' +
      'first slip; the rest mastered by sheet 12', async () => {
      const tab = await startPractice(23);
      let firstSlip = null;
      for (let n = 1; n <= 12; n++) {
        const done = await workSheet(tab, students.fromLeft);
        if (done.messages.length > 0) {
          firstSlip ??= n;
          assert.match(done.messages[0], /rightmost digit of the binary line picks row 1|picks row/,
            `sheet ${n}: ${done.messages[0]}`);
        }
        if (firstSlip !== null && n >= firstSlip + 3) {
          assert.equal(countOf(done.before, 'pick'), 1, `sheet ${n}: ${done.before.plan}`);
        }
        if (n === 12) {
          assert.ok(firstSlip !== null && firstSlip <= 9, `the first slip on sheet ${firstSlip}`);
          wholeSkills(done, n, ['binary', 'square', 'multiply', 'answer']);
        } else {
          await nextSheet(tab, done);
        }
      }
    });

    check('a reload goes on with the sheet where it was left; the question answered wrong shows the reason and ' +
      'changes no estimate; Forget my progress, once asked, starts again', async () => {
      const tab = await startPractice(5);
      for (let n = 1; n <= 2; n++) {
        await nextSheet(tab, await workSheet(tab, students.perfect));
      }
      const third = await readPractice(tab);
      const input = third.numbers.split(',').join(' ');
      const all = new Map(expectedBlanks(input, 4).blanks.map((blank) => [keyOf(blank), blank]));
      await write(tab, 'x1');
      const first = all.get(keyOf(third.blanks[0]));
      await write(tab, first.value);
      await tab.reload('try');
      const back = await readPractice(tab);
      assert.equal(back.numbers, third.numbers, 'the same exercise after the reload');
      assert.equal(back.plan, third.plan, 'the same plan after the reload');
      assert.ok(await tab.eventually(() => document.querySelector('main > .try input.blank')?.dataset.result === 'right'),
        'the first blank written and marked after the reload');
      for (const shown of back.blanks.slice(1)) {
        await write(tab, all.get(keyOf(shown)).value);
      }
      await tab.until('tried');
      await tab.eventually(() => document.activeElement?.matches('button.next-sheet'));
      const before = JSON.parse((await readPractice(tab)).kept).data;
      // Answer with no choice asks for one; then the first reason picked,
      // right or wrong, is answered with the right one and counted.
      await tab.click('main > .try fieldset.practice-question button.answer-question');
      const replyOf = () => tab.evaluate(() => document.querySelector('main > .try .question-reply').textContent);
      assert.ok(await tab.eventually(() => /^Choose one/.test(document.querySelector('main > .try .question-reply')
        .textContent)), 'Answer with no reason chosen');
      await tab.click('main > .try fieldset.practice-question label:nth-of-type(1) input');
      await tab.click('main > .try fieldset.practice-question button.answer-question');
      assert.ok(await tab.eventually(() => document.querySelector('main > .try fieldset.practice-question').dataset
        .answered), 'the reason picked was never answered');
      const reply = await replyOf();
      const after = JSON.parse((await readPractice(tab)).kept).data;
      const skill = await tab.evaluate(() => document.querySelector('main > .try fieldset.practice-question').dataset.skill);
      const pickedRight = reply.startsWith('Right: ');
      assert.ok(pickedRight || reply.startsWith('Not that one. The reason is: '), reply);
      assert.deepEqual(after.skills[skill].explained, [pickedRight ? 1 : 0, 1]);
      const {explained, ...rest} = after.skills[skill];
      void explained;
      assert.deepEqual({...after, skills: {...after.skills, [skill]: rest}}, before, 'only the question counted');
      await tab.click('#my-progress summary');
      await tab.click('#forget-progress');
      assert.ok(await tab.eventually(() => !document.getElementById('forget-asking').hidden &&
        document.activeElement?.id === 'forget-no'), 'Forget asks first');
      await tab.click('#forget-yes');
      assert.ok(await tab.eventually(() => JSON.parse(localStorage.getItem('modpow-sheet.practice')).data.sheets === 0),
        'the record forgotten');
      const table = await readPractice(tab);
      assert.deepEqual(table.progress.map((row) => row.band), table.progress.map(() => 'not started'));
    });

    check('a record that cannot be read: a fresh start and a notice; one written by a newer page: left as it is',
      async () => {
      for (const [what, kept, said, stays] of [
        ['not JSON', '{"version": 1, "data": {"skills"', /could not be read, so practice starts afresh/, false],
        ['malformed', JSON.stringify({version: 1, data: {skills: {answer: {p: 7}}, slips: {}, sheets: 1}}),
          /could not be read/, false],
        ['a newer page\'s', JSON.stringify({version: 2, data: {whatever: true}}), /written by a newer version/, true],
      ]) {
        const tab = await startPractice(3, kept);
        const shown = await readPractice(tab);
        assert.match(shown.notice, said, what);
        assert.deepEqual(shown.blanks.map(keyOf), ['answer.0'], `${what}: the first sheet's plan`);
        await workSheet(tab, students.perfect);
        const now = await tab.evaluate(() => localStorage.getItem('modpow-sheet.practice'));
        if (stays) {
          assert.equal(now, kept, `${what}: not written over`);
        } else {
          assert.equal(JSON.parse(now).data.sheets, 1, `${what}: a fresh record kept`);
        }
      }
    });

    check('the progress table of a kept record: each band on both sides of its edges, the estimate, the last ' +
      'five sheets and the slip seen most often', async () => {
      const skills = {binary: {p: 0.9499, seen: 4, last: [true, true, false, true]},
        square: {p: 0.95, seen: 9, last: [true, true, true, true, true]},
        pick: {p: 0.6999, seen: 2, last: [false, true]}, multiply: {p: 0.7, seen: 3, last: [true, false, true]},
        answer: {p: 0.29, seen: 1, last: [false]}, sign: {p: 0.99, seen: 3, last: [true, true, true]}};
      const kept = JSON.stringify({version: 1, data: {skills, slips: {'square-not-reduced': 1, 'digits-from-left': 3},
        sheets: 9}});
      const tab = await startPractice(7, kept);
      const shown = await readPractice(tab);
      assert.equal(shown.notice, '');
      assert.deepEqual(shown.progress.map((row) => [row.skill, row.band, row.cells[2], row.cells[3]]), [
        ['binary', 'nearly', '94 %', '\u2713 \u2713 \u2717 \u2713right, right, slip, right'],
        ['square', 'mastered', '95 %', '\u2713 \u2713 \u2713 \u2713 \u2713right, right, right, right, right'],
        ['pick', 'to practise', '69 %', '\u2717 \u2713slip, right'],
        ['multiply', 'nearly', '70 %', '\u2713 \u2717 \u2713right, slip, right'],
        ['answer', 'to practise', '29 %', '\u2717slip'],
        ['sign', 'mastered', '99 %', '\u2713 \u2713 \u2713right, right, right'],
        ['edge', 'not started', '\u2014', '\u2014'],
      ]);
      assert.equal(shown.mostOften, 'Most often: the binary digits read from the left (3 times).');
      assert.match(shown.title, /^Practice sheet 10: /);
    });

    check('choose a level instead: the same numbers as a try sheet with the level to pick, its first tries fed ' +
      'to practice\'s record', async () => {
      const tab = await startPractice(9);
      const first = await readPractice(tab);
      await tab.click('#choose-level');
      assert.ok(await tab.eventually((id) => document.body.dataset.state === 'try' &&
        document.querySelector('main > section.try')?.id !== id && document.getElementById('try-level') !== null &&
        document.getElementById('practice').hidden, first.id), 'no try sheet with its level to choose');
      const chosen = await readPractice(tab);
      assert.equal(chosen.numbers, first.numbers);
      const input = chosen.numbers.split(',').join(' ');
      for (const blank of expectedBlanks(input, 1).blanks) {
        await write(tab, blank.value);
      }
      await tab.until('tried');
      const record = JSON.parse(await tab.evaluate(() => localStorage.getItem('modpow-sheet.practice'))).data;
      assert.equal(record.sheets, 1);
      assert.deepEqual(record.skills.answer?.last, [true], 'the answer seen, right at the first try');
    });

    check('a browser whose storage is full: practice still adapts for the visit, and says it cannot keep it', async () => {
      const tab = await startPractice(13);
      await tab.evaluate(() => {
        Storage.prototype.setItem = () => {
          throw new DOMException('full', 'QuotaExceededError');
        };
      });
      const first = await workSheet(tab, students.perfect);
      assert.match(first.after.notice, /keeps nothing for this page, so practice adapts to you for this visit only/);
      await nextSheet(tab, first);
      const second = await readPractice(tab);
      assert.deepEqual(second.blanks.map(keyOf), expectedBlanks(second.numbers.split(',').join(' '), 1).blanks
        .map(keyOf), 'the second sheet adapted: level 1\'s blanks');
      assert.match(await tab.evaluate(() => document.getElementById('status').textContent), /this visit only/);
    });
  });
}
