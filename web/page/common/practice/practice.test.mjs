// Practice's model of a student, in node, on the program's own sheets:
// the conditions each blank also exercises, the estimate's numbers, the
// blanks a sheet keeps for given estimates, and a simulated learner at a
// known rate, practised with these modules.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {seeded, sheetOf} from '../native-sheets.mjs';
import {newExercise} from '../try/exercises.js';
import {judgeBlank} from '../try/judge.js';
import {trySheet} from '../try/model.js';
import {slipOf} from '../try/slips.js';
import {skillOf, skills} from '../try/skills.js';
import {practiceBlanks, slipFigures, startedSkills} from './fading.js';
import {bandOf, conditionsOf, observed, tracing, update} from './model.js';
import {afterSheet, freshRecord, isRecord, lastSheets, mostOften, progressOf} from './record.js';

const whole = (numbers) => trySheet(sheetOf(numbers), 4);
const keyOf = (blank) => `${blank.line.id}:${blank.piece.figure}`;

describe('what practice traces', () => {
  test('each blank\'s step and conditions, on sheets of every kind', () => {
    // numbers: the count of each step's blanks; the blanks of each condition
    const cases = [
      ['7 123 221', {binary: 8, square: 7, pick: 6, multiply: 5, answer: 1}, {sign: [], edge: []}],
      ['-3 5 7', {binary: 8, square: 7, pick: 2, multiply: 1, answer: 1}, {sign: ['2:2', '10:0', 'answer:0'],
        edge: []}],
      ['14 8 7', {binary: 8, square: 7, pick: 0, multiply: 0, answer: 1}, {sign: [], edge: []}],
      ['2 3 100', {binary: 8, square: 7, pick: 2, multiply: 0, answer: 1}, {sign: [], edge: []}],
    ];
    for (const [numbers, counts, expected] of cases) {
      const model = whole(numbers);
      const got = Object.fromEntries(skills.map((skill) => [skill, model.blanks.filter((blank) =>
        skillOf(model, blank) === skill).length]));
      assert.deepEqual(got, counts, numbers);
      for (const condition of ['sign', 'edge']) {
        assert.deepEqual(model.blanks.filter((blank) => conditionsOf(model, blank).includes(condition)).map(keyOf),
          expected[condition], `${numbers}: ${condition}`);
      }
    }
    // Power 0 and a mod of 1: every figure but the binary line's.
    for (const numbers of ['3 0 7', '3 5 1']) {
      const model = whole(numbers);
      assert.deepEqual(model.blanks.filter((blank) => conditionsOf(model, blank).includes('edge')).map(keyOf),
        model.blanks.filter((blank) => blank.line.kind !== 'binary').map(keyOf), numbers);
    }
  });

  test('the estimate: three clean sheets master a skill; one slip takes it below mastery, two below a half', () => {
    const after = (p, ...rights) => rights.reduce((each, right) => update(each, right), p);
    const cases = [
      [[true, true], (p) => Math.abs(p - 0.873) < 0.001 && p < tracing.mastered],
      [[true, true, true], (p) => Math.abs(p - 0.972) < 0.001],
      [[true, true, true, false], (p) => Math.abs(p - 0.831) < 0.001 && p >= 0.5],
      [[true, true, true, false, true], (p) => p >= tracing.mastered],
      [[true, true, true, false, false], (p) => p < 0.5],
    ];
    for (const [rights, holds] of cases) {
      const p = after(tracing.start, ...rights);
      assert.ok(holds(p), `${rights.join(', ')}: ${p}`);
    }
    assert.deepEqual([0.96, 0.8, 0.3, null].map(bandOf), ['mastered', 'nearly', 'to practise', 'not started']);
  });

  test('a sheet observes each skill it has blanks of, once: right only if every blank was right at the first try',
    () => {
      const model = trySheet(sheetOf('7 123 221'), 3);
      const tries = model.blanks.map((blank) => (keyOf(blank) === '4:2' ? ['wrong', 'right'] : ['right']));
      const seen = observed(model, tries);
      assert.deepEqual(Object.fromEntries(seen), {square: false, pick: true, multiply: true, answer: true});
    });
});

describe('the blanks of a practice sheet', () => {
  const model = whole('7 123 221');
  const blanksFor = (estimates, seen = {}) => practiceBlanks(model, {estimates, seen}).map(({blank}) => keyOf(blank));

  test('from the answer backwards, a skill at a time; each skill\'s steps by its estimate', () => {
    const cases = [
      // the first sheet: the answer alone
      [{}, {}, ['answer:0']],
      // the answer past a half: the products start, at their probe
      [{answer: 0.6}, {answer: 1}, ['14:0', 'answer:0']],
      // products near, picks started at the probe; the answer mastered
      [{answer: 0.97, multiply: 0.6}, {answer: 3, multiply: 2}, ['9:5', '12:0', '13:0', '14:0', 'answer:0']],
      // a stuck skill seen on three sheets lets the next one start
      [{answer: 0.97, multiply: 0.2}, {answer: 5, multiply: 3}, ['9:5', '14:0', 'answer:0']],
      // every skill mastered: the whole sheet
      [Object.fromEntries(skills.map((skill) => [skill, 0.99])), {}, model.blanks.map(keyOf)],
    ];
    for (const [estimates, seen, expected] of cases) {
      assert.deepEqual(blanksFor(estimates, seen), expected, JSON.stringify(estimates));
    }
  });

  test('a squares probe where the slip would show: not a row whose square is already below the mod', () => {
    // 11 62 23: row 8 squares 4, and 16 is below 23; row 7 squares 2.
    const sheet = whole('11 62 23');
    const probe = practiceBlanks(sheet, {estimates: {answer: 0.99, multiply: 0.99, pick: 0.99, square: 0.3},
      seen: {}}).filter(({skill}) => skill === 'square').map(({blank}) => keyOf(blank));
    assert.deepEqual(probe, ['6:2']);
  });

  test('the figures a probe is chosen against are slips that the page names: each, typed, is told by its slip', () => {
    const random = seeded(77);
    const unnamed = [];
    for (let i = 0; i < 60; i++) {
      const {number, power, mod} = newExercise(random);
      const sheet = whole(`${number} ${power} ${mod}`);
      for (const blank of sheet.blanks) {
        for (const figure of slipFigures(sheet, blank)) {
          if (judgeBlank(sheet, blank, String(figure)).result === 'wrong' && !slipOf(sheet, blank, String(figure))) {
            unnamed.push(`${number},${power},${mod} ${keyOf(blank)}: ${figure}`);
          }
        }
      }
    }
    assert.deepEqual(unnamed, []);
  });

  test('a started skill stays started, whatever its estimate', () => {
    assert.deepEqual(startedSkills({estimates: {answer: 0.1, multiply: 0.1}, seen: {answer: 1, multiply: 1}}),
      ['answer', 'multiply']);
    assert.deepEqual(startedSkills({estimates: {answer: 0.4}, seen: {answer: 2}}), ['answer']);
  });
});

describe('a learner at a known rate', () => {
  test('all five steps mastered after a median of at most 20 sheets; a step called mastered while not learned in ' +
    'at most 1 % of cases', () => {
    const random = seeded(424242);
    // New exercise's sheets, drawn once and kept, each with every blank.
    const pool = Array.from({length: 120}, () => {
      const {number, power, mod} = newExercise(random);
      return whole(`${number} ${power} ${mod}`);
    });
    const runs = 400;
    const sheetsToAll = [];
    let called = 0;
    let wrongly = 0;
    for (let run = 0; run < runs; run++) {
      const progress = {estimates: {}, seen: {}};
      const learned = new Set();
      let sheets = 0;
      while (sheets < 60 && !skills.every((skill) => (progress.estimates[skill] ?? 0) >= tracing.mastered)) {
        sheets++;
        const sheet = pool[Math.floor(random() * pool.length)];
        const kept = practiceBlanks(sheet, progress);
        // Each skill with a blank: right at the first try as the learner
        // knows it, then perhaps learned.
        const outcomeOf = new Map();
        for (const skill of new Set(kept.map(({skill}) => skill))) {
          outcomeOf.set(skill, random() < (learned.has(skill) ? 0.92 : 0.15));
          if (!learned.has(skill) && random() < 0.3) {
            learned.add(skill);
          }
        }
        for (const [skill, right] of outcomeOf) {
          const was = progress.estimates[skill] ?? tracing.start;
          progress.estimates[skill] = update(was, right);
          progress.seen[skill] = (progress.seen[skill] ?? 0) + 1;
          if (was < tracing.mastered && progress.estimates[skill] >= tracing.mastered) {
            called++;
            wrongly += learned.has(skill) ? 0 : 1;
          }
        }
      }
      sheetsToAll.push(sheets);
    }
    sheetsToAll.sort((a, b) => a - b);
    const median = sheetsToAll[Math.floor(runs / 2)];
    assert.ok(median <= 20, `median ${median} sheets`);
    assert.ok(wrongly / called <= 0.01, `${wrongly} of ${called} masteries called for a step not learned`);
  });
});

describe('what practice keeps', () => {
  test('a record after sheets: each skill seen once a sheet, its last five kept, its slips counted; read by ' +
    'fading as its estimates; of a fixed size however many sheets', () => {
    const model = trySheet(sheetOf('-3 5 7'), 4);
    const allRight = model.blanks.map(() => ['right']);
    const squareSlip = model.blanks.map((blank) => (skillOf(model, blank) === 'square' ? ['wrong', 'right'] : ['right']));
    const slips = model.blanks.map((blank) => (keyOf(blank) === '3:2' ? 'square-not-reduced' : null));
    let record = afterSheet(freshRecord(), model, squareSlip, slips);
    assert.deepEqual(record.skills.square, {p: Math.round(update(tracing.start, false) * 1e4) / 1e4, seen: 1,
      last: [false]});
    assert.deepEqual(record.skills.sign.last, [false], 'sign: row 2 of a negative number is a square');
    assert.equal(mostOften(record), 'square-not-reduced');
    for (let i = 0; i < 1000; i++) {
      record = afterSheet(record, model, allRight, model.blanks.map(() => null));
    }
    assert.equal(record.sheets, 1001);
    assert.deepEqual(record.skills.square.last, Array(lastSheets).fill(true));
    assert.ok(record.skills.square.p >= tracing.mastered);
    // Mastered on a thousand sheets, a step still falls when it slips:
    // five slips in a row take it under a half.
    const squareWrong = model.blanks.map((blank) => (skillOf(model, blank) === 'square' ? ['wrong'] : ['right']));
    let slipped = record;
    for (let i = 0; i < 5; i++) {
      const was = slipped.skills.square.p;
      slipped = afterSheet(slipped, model, squareWrong, model.blanks.map(() => null));
      assert.ok(slipped.skills.square.p < was, `slip ${i + 1}: ${slipped.skills.square.p} from ${was}`);
    }
    assert.ok(slipped.skills.square.p < 0.5, `after five slips: ${slipped.skills.square.p}`);
    assert.ok(JSON.stringify(record).length <= 4096, `${JSON.stringify(record).length} bytes`);
    assert.ok(isRecord(JSON.parse(JSON.stringify(record))));
    const progress = progressOf(record);
    assert.deepEqual(Object.keys(progress.estimates).sort(), ['answer', 'binary', 'multiply', 'pick', 'square']);
    assert.equal(progress.seen.square, 1001);
  });

  test('what is not a record is refused whole', () => {
    const good = afterSheet(freshRecord(), whole('3 5 7'), whole('3 5 7').blanks.map(() => ['right']), []);
    const cases = [
      null, [], 'text', {}, {...good, sheets: -1}, {...good, sheets: 1.5},
      {...good, skills: {...good.skills, flying: {p: 0.5, seen: 1, last: [true]}}},
      {...good, skills: {...good.skills, square: {p: 1.5, seen: 1, last: [true]}}},
      {...good, skills: {...good.skills, square: {p: 0.5, seen: 1, last: [true, true, true, true, true, true]}}},
      {...good, skills: {...good.skills, square: {p: 0.5, seen: 1, last: ['yes']}}},
      {...good, slips: {'a-slip-of-no-kind': 1}},
      {...good, slips: {'square-not-reduced': -2}},
    ];
    assert.ok(isRecord(good));
    for (const data of cases) {
      assert.equal(isRecord(data), false, JSON.stringify(data));
    }
  });
});
