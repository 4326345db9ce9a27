// A QR code of a text, as an SVG image that a phone's camera reads: drawn
// from the module matrix of qrcode-generator (Kazuhiko Arase, MIT
// licence), which is bundled into the page, so that nothing is fetched.
// Dark modules on white, with the quiet zone of four modules that
// readers need around it.

import qrcode from 'qrcode-generator';

const svgNS = 'http://www.w3.org/2000/svg';
const quiet = 4;

// The SVG of text's QR code (error correction M, so that a smudged or
// creased print still reads), named for a screen reader by label.
/**
 * @param {string} text ASCII
 * @param {string} label
 */
export function qrImage(text, label) {
  const qr = qrcode(0, 'M');
  qr.addData(text, 'Byte');
  qr.make();
  const count = qr.getModuleCount();
  const size = count + 2 * quiet;
  let path = '';
  for (let row = 0; row < count; row++) {
    for (let column = 0; column < count; column++) {
      if (qr.isDark(row, column)) {
        path += 'M' + (column + quiet) + ' ' + (row + quiet) + 'h1v1h-1z';
      }
    }
  }
  const image = document.createElementNS(svgNS, 'svg');
  image.setAttribute('viewBox', '0 0 ' + size + ' ' + size);
  image.setAttribute('role', 'img');
  image.setAttribute('aria-label', label);
  image.setAttribute('class', 'qr');
  image.setAttribute('shape-rendering', 'crispEdges');
  const back = document.createElementNS(svgNS, 'rect');
  back.setAttribute('width', String(size));
  back.setAttribute('height', String(size));
  back.setAttribute('fill', '#fff');
  const dark = document.createElementNS(svgNS, 'path');
  dark.setAttribute('d', path);
  dark.setAttribute('fill', '#000');
  image.append(back, dark);
  return image;
}
