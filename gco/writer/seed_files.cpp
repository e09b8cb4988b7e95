// The seed files of the GCO reader's fuzz target.
#include "gco/writer/seed_files.h"

#include "gco/attributes.h"
#include "gco/composites.h"
#include "gco/facet_solids.h"
#include "gco/gco_alloc.h"
#include "gco/materials.h"
#include "gco/psol.h"
#include "gco/relations.h"
#include "gco/writer/annotation_samples.h"
#include "gco/writer/annotation_writers.h"
#include "gco/writer/gco_writer.h"
#include "gco/writer/record_writers.h"
#include "gco/writer/sample_features.h"
#include "gco/writer/sample_records.h"

namespace {

void add_attributes(gco_entity* slot, int variant) {
  static const unsigned char map[3] = {0xA5, 0x01, 0x80};
  attribute_value_arg v[8];
  for (int k = 0; k < 8; ++k) {
    v[k].c = static_cast<char>('a' + k);
    v[k].d = k * 1.5 - 3;
    v[k].i = k * 1000 - 2;
    v[k].s = static_cast<int16_t>(-k);
    v[k].t = k % 2 ? "text, with a comma" : "";
  }
  attribute_arg a[5];
  const char letters[] = {'c', 'd', 'i', 's', 't'};
  for (int k = 0; k < 5; ++k) {
    a[k].id = 100 + k + variant;
    a[k].category = 'k';
    a[k].name = k == 4 ? "A_NAME_LONGER_THAN_A_FEW_CHARACTERS" : "N";
    a[k].value_type = letters[k];
    a[k].value_count = 1 + (k + variant) % 3;
    a[k].value_args = v;
  }
  if (variant == 1) {
    v[0].i = 16;
    v[1].map = map;
    a[0].id = 1;
    a[0].value_count = 2;
    a[1].id = 2;
    a[1].value_count = 8;
  }
  slot->attributes = create_attributes(1900, 5, a);
}

gco_model make_model(int entities, int variant) {
  gco_model model;
  for (int k = 0; k < entities; ++k) {
    gco_entity* slot = gco_append_entity(&model, 0);
    slot->status = k % 3 == 1 ? -24 : k % 3 == 2 ? -23 : 0;
    slot->second = k;
    slot->header->value2 = variant == 2 ? 7 : 0;
    if (k % 2 == 1) {
      slot->relations = create_relations(2);
      slot->relations->entries[1] = {'r', -1, 99};
    }
    if (k % 3 != 2) add_attributes(slot, (k + variant) % 2);
  }
  return model;
}

/// Marks every fsol of the model for the polygon pass: CGR_FLAG "CGR" (or TEXTURE_UV)
/// and the conversion attribute.
void mark_fsols(gco_model* model, bool texture) {
  attribute_value_arg v[2];
  v[0].t = texture ? "uv" : "CGR";
  v[1].i = 1;
  attribute_arg a[2];
  a[0].id = texture ? attribute_id_texture_uv : attribute_id_cgr_flag;
  a[0].name = texture ? "TEXTURE_UV" : "CGR_FLAG";
  a[0].value_type = 't';
  a[0].value_count = 1;
  a[0].value_args = &v[0];
  a[1].id = attribute_id_triangulate;
  a[1].name = "TRIS";
  a[1].value_type = 'i';
  a[1].value_count = 1;
  a[1].value_args = &v[1];
  for (int32_t id = 0; id < model->count; ++id) {
    gco_entity& slot = model->table[id];
    if (slot.header->type == 28 && slot.attributes == nullptr) slot.attributes = create_attributes(1900, 2, a);
  }
}

/// The payloads whose record version changes their layout: an fsol and an fsol2 without
/// colours, a csol of version 3.
std::string version_payloads(gco_encoding e) {
  gco_model model;
  append_sample_records(&model);
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(3);
  w.put_double(1.0);
  const int32_t ids[3] = {15, 26, 16};  // fsol, fsol2, csol of the sample
  for (int32_t k = 0; k < 3; ++k) {
    const gco_entity& slot = model.table[ids[k]];
    write_entity_frame(w, k, slot);
    if (k == 0) write_fsol_payload(w, *static_cast<const fsol*>(slot.object), fsol_version_without_colours);
    if (k == 1) write_fsol2_payload(w, *static_cast<const fsol2*>(slot.object), fsol_version_without_colours);
    if (k == 2) {
      csol* c = static_cast<csol*>(slot.object);
      c->extra_count = 0;  // version 3 carries no extras
      write_csol_payload(w, *c, 3);
    }
  }
  free_gco_model(&model);
  return w.finish();
}

/// The annotation payloads whose record version changes their layout: a dimension2 of
/// version 7 (no value), views of versions 1 and 2, a 3d view of version 3 (no limits).
std::string annotation_version_payloads(gco_encoding e) {
  gco_model model;
  append_annotation_samples(&model);
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(4);
  w.put_double(1.0);
  const int32_t ids[4] = {6, 4, 4, 13};  // dimension2, view, view, 3d view of the sample
  for (int32_t k = 0; k < 4; ++k) {
    const gco_entity& slot = model.table[ids[k]];
    write_entity_frame(w, k, slot);
    if (k == 0) write_dimension2_payload(w, *static_cast<const dimension2*>(slot.object), 7);
    if (k == 1 || k == 2) write_view_payload(w, *static_cast<const view*>(slot.object), k);
    if (k == 3) write_view_3d_payload(w, *static_cast<const view_3d*>(slot.object), 3);
  }
  free_gco_model(&model);
  return w.finish();
}

/// The psols whose record version changes their layout (the hole and the offset), in
/// versions 7 and 8, and a psol of an unknown kind last.
std::string psol_version_payloads(gco_encoding e) {
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(5);
  w.put_double(1.0);
  gco_entity slot{};
  slot.header = create_entity_header(601, 29);
  int32_t id = 0;
  for (int32_t kind : {16, 12}) {
    for (int32_t version : {7, 8}) {
      psol* p = sample_psol(kind);
      write_entity_frame(w, id++, slot);
      write_psol_payload(w, *p, version);
      free_psol(&p);
    }
  }
  write_entity_frame(w, id, slot);
  w.put_int(8);
  w.put_int(32);
  gco_free(slot.header);
  return w.finish();
}

/// A file of one small material: a parameter of a format whose items the file does not
/// carry (three of them) beside parameters of two formats that it does. A short seed keeps
/// the item counts near the size of the input, where the fuzz target weighs them.
std::string material_payloads(gco_encoding e) {
  const char chars[1] = {'a'};
  const int32_t longs[2] = {1, 2};
  material_parameter* analysis[2] = {
      create_material_parameter(material_parameter_fill, 'u', 1, "p", 'x', 3, nullptr),
      create_material_parameter(material_parameter_fill, 'u', 2, "c", 'c', 1, chars),
  };
  material_parameter* render[1] = {
      create_material_parameter(material_parameter_fill, 'k', 3, "i", 'i', 2, longs),
  };
  gco_model model;
  gco_append_entity(&model, 48)->object = create_material(material_take, "M", "F", 1, 2, analysis, 1, render);
  std::string bytes = gco_model_bytes(model, e);
  free_gco_model(&model);
  return bytes;
}

}  // namespace

std::vector<gco_named_file> gco_seed_files() {
  std::vector<gco_named_file> files;
  auto put = [&](const std::string& name, const std::string& bytes) { files.push_back({name, bytes}); };
  const gco_text_layout layouts[] = {{}, {80, ' ', false}, {30, ',', true}};
  for (int variant = 0; variant < 3; ++variant) {
    for (int entities : {0, 1, 4}) {
      gco_model model = make_model(entities, variant);
      std::string stem = "model_" + std::to_string(variant) + "_" + std::to_string(entities);
      put(stem + ".bin.gco", gco_model_bytes(model, gco_encoding::binary));
      gco_file_options options;
      options.layout = layouts[variant];
      options.units = 25.4;
      put(stem + ".txt.gco", gco_model_bytes(model, gco_encoding::text, options));
      free_gco_model(&model);
    }
  }
  // Every geometry record, unmarked and with marked fsols, in both encodings.
  for (int variant = 0; variant < 3; ++variant) {
    gco_model model;
    append_sample_records(&model);
    if (variant > 0) mark_fsols(&model, variant == 2);
    std::string stem = "records_" + std::to_string(variant);
    put(stem + ".bin.gco", gco_model_bytes(model, gco_encoding::binary));
    gco_file_options options;
    options.layout = layouts[variant];
    put(stem + ".txt.gco", gco_model_bytes(model, gco_encoding::text, options));
    free_gco_model(&model);
  }
  // Every annotation, sheet, sketch and material record, and their version layouts.
  for (int variant = 0; variant < 3; ++variant) {
    gco_model model;
    append_annotation_samples(&model);
    std::string stem = "annotations_" + std::to_string(variant);
    put(stem + ".bin.gco", gco_model_bytes(model, gco_encoding::binary));
    gco_file_options options;
    options.layout = layouts[variant];
    put(stem + ".txt.gco", gco_model_bytes(model, gco_encoding::text, options));
    free_gco_model(&model);
  }
  put("annotation_versions.bin.gco", annotation_version_payloads(gco_encoding::binary));
  put("annotation_versions.txt.gco", annotation_version_payloads(gco_encoding::text));
  put("record_versions.bin.gco", version_payloads(gco_encoding::binary));
  put("record_versions.txt.gco", version_payloads(gco_encoding::text));
  put("psol_versions.bin.gco", psol_version_payloads(gco_encoding::binary));
  put("psol_versions.txt.gco", psol_version_payloads(gco_encoding::text));
  put("material.bin.gco", material_payloads(gco_encoding::binary));
  put("material.txt.gco", material_payloads(gco_encoding::text));
  // Hand-made layouts of the encoding rules.
  put("magic_value.txt.gco", "QLX GCO 1,1,1.0,#0,0,0,1,0,0,109,121,121,110,1,0,1,0\n");
  put("double_comma.txt.gco", "QLX GCO 1,,1 ,1.0\n#0 0 0\n1 0 0 109\n121 121 110\n1 0 1 0\n");
  put("string_at_line_end.txt.gco",
      "QLX GCO 1,1,1\n#0,0,0,1,0,0,109,121,121,110,1,0,1,1,107,5,5\n abcde,116,1,200\n " +
          std::string(79, 'x') + "\n" + std::string(80, 'y') + "\n" + std::string(41, 'z') + "\n");
  put("crlf.txt.gco", "QLX GCO 1,1,2.5\r\n#0,-24,0,2,0,0,109,5,121,121,110\r\n1,0,1,0\r\n");
  return files;
}
