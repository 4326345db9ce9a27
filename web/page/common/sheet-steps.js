// A sheet's arithmetic, line by line: the binary line, each row of the
// table and each product line, with what stands behind it worked exactly
// in BigInt, then the answer, each in plain words.  The figures are read
// from the sheet's own lines, so that the program stays the one source of
// the sheet; where a line does not follow from the arithmetic, its words
// say so rather than hide it.  explain.js shows them.
var binaryLine = /Your power in binary is: ([01]{8})$/;
var firstRow = /^(-?\d+) \(mod (-?\d+)\) = (-?\d+)$/;
var squareRow = /^(-?\d+)\^2 \(mod (-?\d+)\) = (-?\d+)$/;
var productLine = /^=((?:-?\d+\*)+) \(mod (-?\d+)\)$/;

// The sheet's parts, from its lines (each without its line end):
// {binary, rows, products, mod}, or null where it has no worked table.
function partsOf(lines) {
  var at = -1;
  for (var i = 0; i < lines.length && at < 0; i++) {
    if (binaryLine.test(lines[i])) {
      at = i;
    }
  }
  if (at < 0) {
    return null;
  }
  var parts = {binary: {line: lines[at], digits: binaryLine.exec(lines[at])[1]}, rows: [], products: []};
  for (i = at + 1; i < lines.length; i++) {
    var found = (parts.rows.length === 0 ? firstRow : squareRow).exec(lines[i]);
    if (found) {
      parts.rows.push({line: lines[i], base: BigInt(found[1]), mod: BigInt(found[2]), value: BigInt(found[3])});
      continue;
    }
    found = productLine.exec(lines[i]);
    if (found && parts.rows.length > 0) {
      parts.products.push({line: lines[i], mod: BigInt(found[2]), factors: found[1].slice(0, -1).split('*').map(BigInt)});
    }
  }
  if (parts.rows.length === 0) {
    return null;
  }
  parts.mod = parts.rows[0].mod;
  return parts;
}

// Figures as the sheet writes them: plain digits, a leading minus.
function figure(n) {
  return String(n);
}

function listed(items) {
  if (items.length < 2) {
    return items.join('');
  }
  return items.slice(0, -1).join(', ') + ' and ' + items[items.length - 1];
}

// The remainder as C gives it: the sign of the number divided; BigInt's
// remainder is that one.
function leaves(n, mod) {
  return figure(n) + ' leaves ' + figure(n % mod) + ' when divided by ' + figure(mod);
}

function squared(n) {
  return (n < 0n ? '(' + figure(n) + ')' : figure(n)) + '^2';
}

// The power of the number that row k (from 1) stands for.
function rowPower(k) {
  return 1n << BigInt(k - 1);
}

function explainBinary(parts) {
  var power = BigInt('0b' + parts.binary.digits);
  var rows = pickedRows(parts);
  var values = rows.map(function (k) {
    return figure(rowPower(k));
  }).reverse();
  if (rows.length === 0) {
    return 'The power in binary, highest digit first: 0 has no 1 digit, so no row of the table is picked, ' +
      'and the chain starts from 1, the number to the power 0.';
  }
  return 'The power in binary, highest digit first: ' + figure(power) + ' = ' + values.join(' + ') +
    '. Read from the right, the digits stand for 1, 2, 4, 8 and so on; its 1 ' +
    (rows.length === 1 ? 'digit picks row ' : 'digits pick rows ') + listed(rows.map(String)) +
    ' of the table, the number to the ' + (rows.length === 1 ? 'power ' : 'powers ') +
    listed(rows.map(function (k) {
      return figure(rowPower(k));
    })) + '.';
}

// Says where a line does not follow from its arithmetic.
function disagreement(words) {
  return {text: 'This line does not follow from the arithmetic: ' + words + '.', wrong: true};
}

function explainRow(parts, k) {
  var row = parts.rows[k - 1];
  if (row.mod !== parts.mod) {
    return disagreement('its mod is ' + figure(row.mod) + ', not ' + figure(parts.mod));
  }
  if (k === 1) {
    if (row.value !== row.base) {
      return disagreement('the first row shows ' + figure(row.base) + ' on one side and ' + figure(row.value) +
        ' on the other');
    }
    return {text: 'Row 1 is the number as typed, ' + figure(row.base) +
      ', not reduced: the number to the power 1.'};
  }
  var before = parts.rows[k - 2].value;
  if (row.base !== before) {
    return disagreement('it squares ' + figure(row.base) + ', but the row before ends in ' + figure(before));
  }
  var square = row.base * row.base;
  if (square % parts.mod !== row.value) {
    return disagreement(squared(row.base) + ' = ' + figure(square) + ', which leaves ' +
      figure(square % parts.mod) + ', not ' + figure(row.value) + ', when divided by ' + figure(parts.mod));
  }
  return {text: 'Row ' + k + ': the row before, squared: ' + squared(row.base) + ' = ' + figure(square) +
    ', and ' + leaves(square, parts.mod) + '. This row stands for the number to the power ' +
    figure(rowPower(k)) + '.'};
}

function sameList(a, b) {
  return a.length === b.length && a.every(function (n, i) {
    return n === b[i];
  });
}

// The rows that the binary line picks, lowest first, by number (from 1).
function pickedRows(parts) {
  var rows = [];
  for (var k = 1; k <= 8; k++) {
    if (parts.binary.digits[8 - k] === '1') {
      rows.push(k);
    }
  }
  return rows;
}

// The chain starts from the picked rows, each followed by *, or from 1,
// the empty product, where none is picked.
function firstFactors(parts) {
  var rows = pickedRows(parts);
  return rows.length === 0 ? [1n] : rows.map(function (k) {
    return parts.rows[k - 1].value;
  });
}

function chainStart(parts) {
  return pickedRows(parts).length === 0 ? 'No row is picked: the chain starts from 1. '
    : 'The picked rows, each followed by *. ';
}

function explainProduct(parts, i) {
  var line = parts.products[i];
  var next = parts.products[i + 1];
  if (line.mod !== parts.mod) {
    return disagreement('its mod is ' + figure(line.mod) + ', not ' + figure(parts.mod));
  }
  if (i === 0 && !sameList(line.factors, firstFactors(parts))) {
    return disagreement('the first line should list ' + firstFactors(parts).map(figure).join('*') +
      '*, the picked rows');
  }
  var factors = line.factors;
  var product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
  var reduced = product % parts.mod;
  var rest = factors.slice(factors.length === 1 ? 1 : 2);
  var worked = factors.length === 1
    ? figure(factors[0]) + ' alone: ' + leaves(product, parts.mod)
    : figure(factors[0]) + ' \u00d7 ' + figure(factors[1]) + ' = ' + figure(product) + ', and ' +
      leaves(product, parts.mod);
  if (next) {
    if (!sameList(next.factors, [reduced].concat(rest))) {
      return disagreement('the next line should list ' + [reduced].concat(rest).map(figure).join('*') +
        '*, not ' + next.factors.map(figure).join('*') + '*');
    }
    return {text: (i === 0 ? chainStart(parts) : '') + worked +
      '; the next line starts with ' + figure(reduced) +
      (rest.length > 0 ? ', followed by the factors not yet multiplied.' : '.')};
  }
  if (rest.length > 0 || reduced !== product) {
    return disagreement('the chain stops on it, but ' + (rest.length > 0 ? 'factors are left to multiply'
      : figure(product) + ' is not yet reduced'));
  }
  return {text: (i === 0 ? chainStart(parts) : '') + worked + ': ' + figure(product) +
    ' is already reduced, so the chain stops here and ' +
    figure(product) + ' is the answer.'};
}

// The residue of number to the power modulo mod, worked directly, with
// the sign of the number divided, as the sheet's remainders take it.
/**
 * @param {bigint} number
 * @param {bigint} power
 * @param {bigint} mod
 */
function residue(number, power, mod) {
  var m = mod < 0n ? -mod : mod;
  var base = (number < 0n ? -number : number) % m;
  var result = 1n % m;
  for (var p = power; p > 0n; p >>= 1n) {
    if (p & 1n) {
      result = result * base % m;
    }
    base = base * base % m;
  }
  return number < 0n && (power & 1n) === 1n ? -result : result;
}

function explainAnswer(parts) {
  var number = parts.rows[0].base;
  var power = BigInt('0b' + parts.binary.digits);
  var last = parts.products[parts.products.length - 1];
  var answer;
  var how = '';
  if (last) {
    answer = last.factors.length === 1 ? last.factors[0] % parts.mod : last.factors[0] * last.factors[1];
  } else {
    // No product line: a single row is picked, and it is the answer.
    var rows = pickedRows(parts);
    answer = rows.length === 1 && rows[0] <= parts.rows.length ? parts.rows[rows[0] - 1].value : null;
    how = ': the sheet has no product line, and the answer is the picked row, row ' + rows[0];
  }
  var direct = residue(number, power, parts.mod);
  if (answer !== direct) {
    return disagreement('the sheet ends on ' + (answer === null ? 'no answer' : figure(answer)) + ', but ' +
      figure(number) + ' to the power ' + figure(power) + ' modulo ' + figure(parts.mod) + ', worked directly, is ' +
      figure(direct));
  }
  var text = figure(number) + ' to the power ' + figure(power) + ' modulo ' + figure(parts.mod) + ' is ' +
    figure(answer) + how + '.';
  if (answer < 0n) {
    var m = parts.mod < 0n ? -parts.mod : parts.mod;
    text += ' Its remainder has the sign of the number divided; as a residue from 0 up, ' + figure(answer) +
      ' + ' + figure(m) + ' = ' + figure(answer + m) + '.';
  }
  return {text: text};
}

// The steps of a sheet's lines (each without its line end), in the
// sheet's order, each {line, text, wrong}, and its answer, {text,
// wrong}; null for a sheet with no worked table.
function stepsOf(lines) {
  var parts = partsOf(lines);
  if (!parts) {
    return null;
  }
  var steps = [{line: parts.binary.line, text: explainBinary(parts)}];
  parts.rows.forEach(function (row, i) {
    steps.push(withLine(row.line, explainRow(parts, i + 1)));
  });
  parts.products.forEach(function (line, i) {
    steps.push(withLine(line.line, explainProduct(parts, i)));
  });
  return {steps: steps, answer: explainAnswer(parts)};
}

function withLine(line, said) {
  return {line: line, text: said.text, wrong: Boolean(said.wrong)};
}

export {stepsOf};
