// The device store, in node, over a storage of its own: records kept and
// read back with their version, the bare lists an earlier page kept read
// as version 0, what has the wrong shape left out, and one behaviour
// wherever nothing can be kept or read.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {kinds} from './records.js';
import {freshRecord} from '../practice/record.js';
import {makeStore} from './store.js';

// A storage like the browser's: a map of texts, which can be made to
// refuse reads or writes.
function storage({refuseRead = false, refuseWrite = false} = {}) {
  const texts = new Map();
  return {
    texts,
    getItem(key) {
      if (refuseRead) {
        throw new Error('SecurityError');
      }
      return texts.has(key) ? texts.get(key) : null;
    },
    setItem(key, value) {
      if (refuseWrite) {
        throw new Error('QuotaExceededError');
      }
      texts.set(key, String(value));
    },
  };
}

const result = {name: 'Ada', day: '2027-01-02', lines: ['Exercise 1: ...'], code: 'ABCD'};

describe('the device store', () => {
  test('a record written is read back, kept under its kind and id with its version', () => {
    const kept = storage();
    const store = makeStore(kinds, kept);
    const codes = [{code: 'A1', name: ''}, {code: 'B2', name: 'Bo'}];
    assert.equal(store.write('class-table', 'SEED.7', codes), true);
    assert.deepEqual(store.read('class-table', 'SEED.7'), {data: codes, kept: 'kept'});
    assert.deepEqual(JSON.parse(kept.texts.get('modpow-sheet.class-table.SEED.7')), {version: 2, data: codes});
    // Another id, or another kind under the same id, is another record.
    assert.deepEqual(store.read('class-table', 'SEED.8'), {data: [], kept: 'none'});
    assert.deepEqual(store.read('class-results', 'SEED.7'), {data: [], kept: 'none'});
  });

  test('what an earlier page kept is read, brought up to this version: the bare lists (version 0), the table\'s ' +
    'codes alone (version 1)', () => {
    const kept = storage();
    kept.texts.set('modpow-sheet.class-results.SEED.7', JSON.stringify([result]));
    kept.texts.set('modpow-sheet.class-table.SEED.7', JSON.stringify(['A1']));
    kept.texts.set('modpow-sheet.class-table.SEED.8', JSON.stringify({version: 1, data: ['B2', 7, 'C3']}));
    const store = makeStore(kinds, kept);
    assert.deepEqual(store.read('class-results', 'SEED.7'), {data: [result], kept: 'kept'});
    assert.deepEqual(store.read('class-table', 'SEED.7'), {data: [{code: 'A1', name: ''}], kept: 'kept'});
    assert.deepEqual(store.read('class-table', 'SEED.8').data, [{code: 'B2', name: ''}, {code: 'C3', name: ''}]);
    store.write('class-table', 'SEED.7', [{code: 'A1', name: ''}]);
    assert.deepEqual(JSON.parse(kept.texts.get('modpow-sheet.class-table.SEED.7')).version, 2);
  });

  test('each record is checked for its shape as it is read: what is not whole is left out', () => {
    const kept = storage();
    const store = makeStore(kinds, kept);
    kept.texts.set('modpow-sheet.class-table.S.1', JSON.stringify({version: 2, data: [{code: 'A1', name: ''}, 'B2',
      {code: 7, name: ''}, null, {code: 'C3'}, {code: 'D4', name: 'Di'}]}));
    kept.texts.set('modpow-sheet.class-results.S.1', JSON.stringify({version: 1,
      data: [result, {...result, code: 5}, {name: 'Bo'}, null, {...result, lines: 'one'}]}));
    assert.deepEqual(store.read('class-table', 'S.1').data, [{code: 'A1', name: ''}, {code: 'D4', name: 'Di'}]);
    assert.deepEqual(store.read('class-results', 'S.1').data, [result]);
  });

  test('a class set\'s work: whole entries read back, any part of another shape left out, a bare list unread', () => {
    const tried = {numbers: {number: '7', power: '5', mod: '-221'}, level: 2,
      blanks: [{key: '3.2', name: 'row 3, the remainder', skill: 'square', outcome: 'second', typed: ['2401', '191']}]};
    const work = {name: 'ada', index: 1, round: [tried, null], first: [tried, null],
      trying: {tries: [['right'], ['wrong', 'wrong', 'shown'], []], typed: [['4'], ['5', '6'], []]}};
    const kept = storage();
    const store = makeStore(kinds, kept);
    const broken = [
      {...work, index: -1}, {...work, name: 7}, {...work, round: [{...tried, level: '2'}]},
      {...work, first: [{...tried, numbers: {...tried.numbers, mod: '2e3'}}]},
      {...work, first: [{...tried, blanks: [{...tried.blanks[0], outcome: 'right'}]}]},
      {...work, trying: {tries: [['right', 'maybe']], typed: [['4']]}},
      {...work, trying: {tries: [['right']], typed: []}},
    ];
    kept.texts.set('modpow-sheet.class-work.S.1', JSON.stringify({version: 1, data: [work, ...broken, {...work,
      name: 'bo', trying: null}]}));
    assert.deepEqual(store.read('class-work', 'S.1').data, [work, {...work, name: 'bo', trying: null}]);
    // No page kept this kind bare: a bare list is another program's.
    kept.texts.set('modpow-sheet.class-work.S.1', JSON.stringify([work]));
    assert.deepEqual(store.read('class-work', 'S.1'), {data: [], kept: 'unreadable'});
  });

  test('what cannot be read is read as nothing kept, and says so', () => {
    const cases = [
      ['not JSON', '{"version": 1, "data": [', 'unreadable'],
      ['a newer page\'s version, which this page must not write over', JSON.stringify({version: 3, data: ['A1']}),
        'newer'],
      ['a version that is no version', JSON.stringify({version: 'one', data: ['A1']}), 'unreadable'],
      ['not a list', JSON.stringify({version: 2, data: {codes: ['A1']}}), 'unreadable'],
      ['a bare text', JSON.stringify('A1'), 'unreadable'],
    ];
    for (const [what, text, said] of cases) {
      const kept = storage();
      kept.texts.set('modpow-sheet.class-table.S.1', text);
      assert.deepEqual(makeStore(kinds, kept).read('class-table', 'S.1'), {data: [], kept: said}, what);
    }
  });

  test('practice\'s record: kept under modpow-sheet.practice, read back whole; the sheet being worked beside it', () => {
    const kept = storage();
    const store = makeStore(kinds, kept);
    const record = {skills: {answer: {p: 0.873, seen: 2, last: [true, true], explained: [1, 2]}}, slips: {}, sheets: 2};
    assert.equal(store.write('practice', '', record), true);
    assert.deepEqual(JSON.parse(kept.texts.get('modpow-sheet.practice')), {version: 1, data: record});
    assert.deepEqual(store.read('practice', ''), {data: record, kept: 'kept'});
    const sheet = {numbers: ['7', '123', '221'], trying: {tries: [['wrong']], typed: [['30']]}};
    store.write('practice-sheet', '', sheet);
    assert.deepEqual(store.read('practice-sheet', '').data, sheet);
    for (const [what, data] of [['an estimate past 1', {...record, skills: {answer: {p: 1.5, seen: 2, last: []}}}],
      ['a skill of no sheet', {...record, skills: {cube: {p: 0.5, seen: 2, last: []}}}],
      ['more right answers than questions', {...record, skills: {answer: {p: 0.5, seen: 1, last: [], explained: [3, 2]}}}]]) {
      kept.texts.set('modpow-sheet.practice', JSON.stringify({version: 1, data}));
      assert.deepEqual(store.read('practice', ''), {data: freshRecord(), kept: 'unreadable'}, what);
    }
    kept.texts.set('modpow-sheet.practice-sheet', JSON.stringify({version: 1, data: {numbers: ['7', '1e3', '221'],
      trying: null}}));
    assert.equal(store.read('practice-sheet', '').kept, 'unreadable', 'a number that is no whole number');
  });

  test('a device that keeps nothing (no storage, refused, or full): the empty record read, each write false', () => {
    const cases = [['no storage', null], ['reads refused', storage({refuseRead: true, refuseWrite: true})]];
    for (const [what, kept] of cases) {
      const store = makeStore(kinds, kept);
      assert.deepEqual(store.read('class-table', 'S.1'), {data: [], kept: 'off'}, what);
      assert.equal(store.write('class-table', 'S.1', [{code: 'A1', name: ''}]), false, what);
    }
    const full = storage({refuseWrite: true});
    full.texts.set('modpow-sheet.class-table.S.1', JSON.stringify({version: 2, data: [{code: 'A1', name: ''}]}));
    const store = makeStore(kinds, full);
    assert.equal(store.write('class-table', 'S.1', [{code: 'B2', name: ''}]), false);
    assert.deepEqual(store.read('class-table', 'S.1'), {data: [{code: 'A1', name: ''}], kept: 'kept'},
      'what was kept before stays');
  });
});
