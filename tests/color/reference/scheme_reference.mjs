// Prints, as JSON on standard output, what the reference Material colour library computes for the
// cases the colour tests compare: HCT of sample colours, solved colours for an HCT grid, and every
// tonal-spot role (contrast 0) for a set of seeds in both brightnesses. Bundled with esbuild first:
// the package's ES modules import without file extensions, which plain node refuses.
import {
  Hct, MaterialDynamicColors, SchemeTonalSpot, TonalPalette, argbFromHex,
} from '@material/material-color-utilities';

const seeds = [
  '#099FD5', '#0681AE', '#FF0000', '#00FF00', '#0000FF', '#FFFF00', '#00FFFF', '#FF00FF',
  '#000000', '#FFFFFF', '#808080', '#8B4513', '#FF8800', '#6750A4', '#E91E63', '#009688',
  '#808000', '#000080', '#F4F9FB', '#0B1418', '#CDDC39', '#B4382A', '#607D8B', '#7FFF00',
  '#FFDE3F', '#3A0CA3',
];

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground', 'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'inverseSurface', 'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim',
  'surfaceTint',
];

const hex = (argb) => '#' + (argb & 0xffffff).toString(16).padStart(6, '0').toUpperCase();

// A fixed pseudo-random sequence, so the cases are the same on every run.
let state = 12345;
const next = () => {
  state = (Math.imul(state, 1103515245) + 12345) >>> 0;
  return state / 4294967296;
};

const colours = [];
for (let r = 0; r < 256; r += 51)
  for (let g = 0; g < 256; g += 51)
    for (let b = 0; b < 256; b += 51) colours.push(0xff000000 | (r << 16) | (g << 8) | b);
for (let i = 0; i < 300; i++) colours.push((0xff000000 | Math.floor(next() * 0x1000000)) >>> 0);
const hct = colours.map((argb) => {
  const h = Hct.fromInt(argb);
  return {argb: hex(argb), hue: h.hue, chroma: h.chroma, tone: h.tone};
});

const solved = [];
const push = (hue, chroma, tone) =>
  solved.push({hue, chroma, tone, argb: hex(Hct.from(hue, chroma, tone).toInt())});
for (let hue = 0; hue < 360; hue += 15)
  for (const chroma of [0, 6, 16, 24, 36, 48, 84, 120, 200])
    for (const tone of [0, 4, 10, 20, 25, 30, 40, 49, 50, 60, 70, 80, 87, 90, 95, 98, 99, 100])
      push(hue, chroma, tone);
for (let i = 0; i < 2000; i++) push(next() * 360, next() * 150, next() * 100);

const palettes = [];
const paletteCases = [[25, 84], [237.5, 36], [60, 6], [104.9, 48], [105, 48], [110, 48], [124.9, 16], [125, 36]];
for (const [hue, chroma] of paletteCases) {
  const p = TonalPalette.fromHueAndChroma(hue, chroma);
  const tones = {};
  for (const t of [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 99, 100]) tones[t] = hex(p.tone(t));
  palettes.push({hue, chroma, tones});
}

const schemes = [];
for (const seed of seeds) {
  for (const dark of [false, true]) {
    const scheme = new SchemeTonalSpot(Hct.fromInt(argbFromHex(seed)), dark, 0.0);
    const colours = {};
    const tones = {};
    for (const role of roles) {
      colours[role] = hex(MaterialDynamicColors[role].getArgb(scheme));
      tones[role] = MaterialDynamicColors[role].getTone(scheme);
    }
    schemes.push({seed, dark, colours, tones});
  }
}

process.stdout.write(JSON.stringify({hct, solved, palettes, schemes}, null, 1) + '\n');
