// Makes the test hub's base map from region.geojson: vector tiles z0-10 of the fixture's region,
// one source layer per feature "layer" property, written as one JSON object of Base64 tiles keyed
// "z/x/y" (tiles.json), and a one-icon sprite at both pixel ratios. The output is committed, so
// the hub builds without Node; run `npm ci && node generate.mjs` here after changing the region.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import GeoJSONVT from 'geojson-vt';
import vtpbf from 'vt-pbf';

const here = path.dirname(new URL(import.meta.url).pathname);
const out = path.resolve(here, '../../testhub/map');
const maxZoom = 10;

const region = JSON.parse(fs.readFileSync(path.join(here, 'region.geojson'), 'utf8'));
const byLayer = new Map();
for (const feature of region.features) {
    const name = feature.properties.layer;
    if (!byLayer.has(name)) byLayer.set(name, []);
    byLayer.get(name).push(feature);
}
const indexes = [...byLayer].map(([name, features]) => [name, new GeoJSONVT(
    { type: 'FeatureCollection', features }, { maxZoom, indexMaxZoom: maxZoom, indexMaxPoints: 0, extent: 4096 })]);

// Tiles of the region's bounding box only: a request outside it answers 404 like a real server.
const [west, south, east, north] = [26.8, 39.8, 30.6, 41.6];
const tileX = (lon, z) => Math.floor((lon + 180) / 360 * 2 ** z);
const tileY = (lat, z) => {
    const r = lat * Math.PI / 180;
    return Math.floor((1 - Math.log(Math.tan(r) + 1 / Math.cos(r)) / Math.PI) / 2 * 2 ** z);
};
const tiles = {};
for (let z = 0; z <= maxZoom; ++z) {
    for (let x = tileX(west, z); x <= tileX(east, z); ++x) {
        for (let y = tileY(north, z); y <= tileY(south, z); ++y) {
            const layers = {};
            for (const [name, index] of indexes) {
                const tile = index.getTile(z, x, y);
                if (tile && tile.features.length) layers[name] = tile;
            }
            if (Object.keys(layers).length)
                tiles[`${z}/${x}/${y}`] = Buffer.from(vtpbf.fromGeojsonVt(layers, { version: 2 })).toString('base64');
        }
    }
}

// A minimal PNG encoder: the sprite is one filled circle, so no image library is needed.
const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const head = Buffer.alloc(4); head.writeUInt32BE(data.length);
    const tail = Buffer.alloc(4); tail.writeUInt32BE(crc32(body));
    return Buffer.concat([head, body, tail]);
};
const circlePng = (size) => {
    const rows = [];
    const r = size / 2;
    for (let y = 0; y < size; ++y) {
        const row = [0];
        for (let x = 0; x < size; ++x) {
            const inside = Math.hypot(x + 0.5 - r, y + 0.5 - r) <= r - 1;
            row.push(0x4a, 0x5d, 0x6e, inside ? 255 : 0);
        }
        rows.push(Buffer.from(row));
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
    ihdr.set([8, 6, 0, 0, 0], 8);
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
};

fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'tiles.json'), JSON.stringify(tiles) + '\n');
for (const [suffix, ratio] of [['', 1], ['@2x', 2]]) {
    const size = 12 * ratio;
    fs.writeFileSync(path.join(out, `sprite${suffix}.png`), circlePng(size));
    fs.writeFileSync(path.join(out, `sprite${suffix}.json`), JSON.stringify(
        { city: { x: 0, y: 0, width: size, height: size, pixelRatio: ratio } }) + '\n');
}
console.log(`${Object.keys(tiles).length} tiles written to ${out}`);
