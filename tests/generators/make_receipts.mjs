// Makes the receipt fixtures with two ESC/POS generators that nobody here
// wrote, from the npm registry at the versions package-lock.json pins:
// @point-of-sale/receipt-printer-encoder and node-thermal-printer. Each
// receipt is made with the generator's own calls, as a checkout program
// makes it; generators_test.py says what each one must look like.
//   node make_receipts.mjs GENERATORS_DIR OUT_DIR
// (GENERATORS_DIR: where install.sh put them, with its node_modules)
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const require = createRequire(resolve(process.argv[2], 'package.json'));
const ReceiptPrinterEncoder = require('@point-of-sale/receipt-printer-encoder');
const { ThermalPrinter, PrinterTypes, CharacterSet } = require('node-thermal-printer');
const { PNG } = require('pngjs');

const out = process.argv[3];

// A picture of width x height pixels: a black frame 4 pixels wide around a
// white field with a black square in its middle, as RGBA pixels.
function framePixels(width, height) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
      const square = Math.abs(x - width / 2) < 8 && Math.abs(y - height / 2) < 8;
      const value = frame || square ? 0 : 255;
      data.set([value, value, value, 255], (y * width + x) * 4);
    }
  }
  return { width, height, data };
}

function encoder(imageMode) {
  return new ReceiptPrinterEncoder({ language: 'esc-pos', columns: 42, imageMode });
}

function save(name, bytes) {
  writeFileSync(join(out, name), Buffer.from(bytes));
}

// Styles, alignment, a raster picture, barcodes and a QR code, the drawer and a cut.
save('rpe_receipt.bin', encoder('raster')
  .initialize()
  .codepage('cp858')
  .align('center').bold(true).line('KESTRUNE MARKET').bold(false)
  .line('Hauptstrasse 1')
  .align('left')
  .underline(true).line('Receipt 0042').underline(false)
  .line('Caf\u00e9 cr\u00e8me        3,50 \u20ac')
  .size(2, 2).line('TOTAL 3,50').size(1, 1)
  .invert(true).line(' PAID ').invert(false)
  .align('center')
  .image(framePixels(96, 48), 96, 48, 'threshold')
  .barcode('590123412345', 'ean13', 60)
  .barcode('KESTRUNE-128', 'code128', 60)
  .qrcode('https://example.com/r/0042', { model: 2, size: 6, errorlevel: 'm' })
  .align('left')
  .pulse()
  .cut()
  .encode());

// A column picture (ESC *), the only picture command of some generators.
save('rpe_column_picture.bin', encoder('column')
  .initialize()
  .line('Column picture')
  .image(framePixels(64, 48), 64, 48, 'threshold')
  .line('after it')
  .cut()
  .encode());

// The character tables, as the generator selects them with ESC t.
save('rpe_code_pages.bin', encoder('raster')
  .initialize()
  .codepage('cp850').line('cp850 \u00d8re \u00a5')
  .codepage('cp852').line('cp852 \u0141\u00f3d\u017a')
  .codepage('cp866').line('cp866 \u041f\u0440\u0438\u0432\u0435\u0442')
  .codepage('windows1252').line('1252 Caf\u00e9 \u20ac')
  .cut()
  .encode());

// node-thermal-printer, on an Epson printer it is never connected to.
async function thermalPrinter() {
  const printer = new ThermalPrinter({
    type: PrinterTypes.EPSON,
    interface: 'tcp://127.0.0.1:9',
    characterSet: CharacterSet.PC852_LATIN2,
    width: 42,
  });
  printer.alignCenter();
  printer.bold(true);
  printer.println('NODE THERMAL');
  printer.bold(false);
  printer.alignLeft();
  printer.println('\u0141\u00f3d\u017a 12,00');
  printer.setTextDoubleHeight();
  printer.println('TOTAL 12,00');
  printer.setTextNormal();
  printer.drawLine();
  const png = new PNG({ width: 80, height: 40 });
  png.data = Buffer.from(framePixels(80, 40).data);
  await printer.printImageBuffer(PNG.sync.write(png));
  printer.printBarcode('96385074', 68, { hriPos: 2, width: 3, height: 50 });  // EAN-8
  printer.printQR('KESTRUNE NODE', { cellSize: 4, correction: 'M', model: 2 });
  printer.openCashDrawer();
  printer.cut();
  save('ntp_receipt.bin', printer.getBuffer());
}

await thermalPrinter();
