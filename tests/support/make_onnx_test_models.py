#!/usr/bin/python3
"""Writes the tiny ONNX models the recogniser tests run, into the folder given.

Detectors mark dark pixels: their probability map is 1 where the first normalised input
channel is below 0 (gray below 124), else 0. Recognisers are lookup tables: every 8th
input column (from column 4) of row 0 gives one time step, whose gray level p selects
row round(p / 8) of a table of 16 class scores (see RECOGNISER_TABLE); "fixed" recognisers
answer class 1 and blank in turn, each at one probability, whatever the input.

Handwriting models: the encoder's hidden state is the mean of its normalised input
[batch, 1, 1]; decoders force token sequences from a table [class, position, vocabulary]
of logits, the class coming from the hidden state (see HANDWRITING_SEQUENCES).
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13


def save(folder, name, nodes, inputs, outputs, initializers=()):
    graph = helper.make_graph(nodes, name, inputs, outputs, list(initializers))
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, name + ".onnx"))


def const(name, values, dtype=np.int64):
    return numpy_helper.from_array(np.array(values, dtype=dtype), name)


def image_input(height="height"):
    return helper.make_tensor_value_info("x", TensorProto.FLOAT, ["batch", 3, height, "width"])


def detectors(folder):
    base = [
        helper.make_node("Slice", ["x", "zero", "one", "one"], ["channel"]),
        helper.make_node("Less", ["channel", "zero_f"], ["dark"]),
        helper.make_node("Cast", ["dark"], ["map"], to=TensorProto.FLOAT),
    ]
    inits = [const("zero", [0]), const("one", [1]), const("zero_f", 0.0, np.float32),
             const("flat", [-1])]
    variants = {
        "det_marks_dark": ([], "map", TensorProto.FLOAT, 4),
        "det_half_map": ([helper.make_node("MaxPool", ["map"], ["half"], kernel_shape=[2, 2],
                                           strides=[2, 2])], "half", TensorProto.FLOAT, 4),
        "det_double_map": ([helper.make_node("Cast", ["map"], ["double"], to=TensorProto.DOUBLE)],
                           "double", TensorProto.DOUBLE, 4),
        "det_flat_map": ([helper.make_node("Reshape", ["map", "flat"], ["flat_map"])],
                         "flat_map", TensorProto.FLOAT, 1),
        "det_empty_batch": ([helper.make_node("Slice", ["map", "one", "one", "zero"], ["none"])],
                            "none", TensorProto.FLOAT, 4),
    }
    for name, (extra, output, dtype, rank) in variants.items():
        out = helper.make_tensor_value_info(output, dtype, [None] * rank)
        save(folder, name, base + extra, [image_input()], [out], inits)


# Row g of the table answers gray level 8 g. Rows 1..15: class g at 0.9; rows 17..31:
# class g - 16 at 0.6; rows 0, 16 (the 0.0 padding) and 32 (white): blank at 0.9.
def recogniser_table():
    classes = 16
    table = np.zeros((33, classes), dtype=np.float64)
    for g in range(33):
        if 1 <= g <= 15:
            winner, p = g, 0.9
        elif 17 <= g <= 31:
            winner, p = g - 16, 0.6
        else:
            winner, p = 0, 0.9
        table[g, :] = (1.0 - p) / (classes - 1)
        table[g, winner] = p
    return table


def recognisers(folder):
    probabilities = recogniser_table()
    tables = {"probabilities": probabilities.astype(np.float32),
              "logits": (np.log(probabilities) + 2.0).astype(np.float32)}
    nodes = [
        helper.make_node("Slice", ["x", "starts", "ends", "axes", "steps"], ["sampled"]),
        helper.make_node("Reshape", ["sampled", "to_rows"], ["values"]),
        helper.make_node("Add", ["values", "one_f"], ["shifted"]),
        helper.make_node("Mul", ["shifted", "half_range"], ["gray"]),
        helper.make_node("Mul", ["gray", "eighth"], ["level"]),
        helper.make_node("Add", ["level", "half"], ["level_rounding"]),
        helper.make_node("Floor", ["level_rounding"], ["level_floor"]),
        helper.make_node("Clip", ["level_floor", "zero_f", "top_f"], ["level_clipped"]),
        helper.make_node("Cast", ["level_clipped"], ["index"], to=TensorProto.INT64),
        helper.make_node("Gather", ["table", "index"], ["scores"], axis=0),
    ]
    inits = [const("starts", [0, 0, 4]), const("ends", [1, 1, 2**31 - 1]),
             const("axes", [1, 2, 3]), const("steps", [1, 1, 8]), const("to_rows", [0, -1]),
             const("one_f", 1.0, np.float32), const("half_range", 127.5, np.float32),
             const("eighth", 0.125, np.float32), const("half", 0.5, np.float32),
             const("zero_f", 0.0, np.float32), const("top_f", 32.0, np.float32),
             const("first", [0]), const("one", [1])]
    variants = {
        "rec_lookup_probabilities": ("probabilities", [], "scores", TensorProto.FLOAT),
        "rec_lookup_logits": ("logits", [], "scores", TensorProto.FLOAT),
        "rec_first_line_only": ("probabilities",
                                [helper.make_node("Slice", ["scores", "first", "one", "first"],
                                                  ["first_scores"])],
                                "first_scores", TensorProto.FLOAT),
        "rec_double_scores": ("probabilities",
                              [helper.make_node("Cast", ["scores"], ["double_scores"],
                                                to=TensorProto.DOUBLE)],
                              "double_scores", TensorProto.DOUBLE),
    }
    for name, (table, extra, output, dtype) in variants.items():
        out = helper.make_tensor_value_info(output, dtype, [None, None, 16])
        save(folder, name, nodes + extra, [image_input(48)], [out],
             inits + [numpy_helper.from_array(tables[table], "table")])


def fixed_recognisers(folder):
    """Every line reads as class 1 and blank in turn, at probability p."""
    nodes = [
        helper.make_node("Slice", ["x", "starts", "ends", "axes", "steps"], ["sampled"]),
        helper.make_node("Reshape", ["sampled", "to_rows"], ["values"]),
        helper.make_node("Shape", ["values"], ["values_shape"]),
        helper.make_node("Gather", ["values_shape", "one"], ["step_count"]),
        helper.make_node("Squeeze", ["step_count", "zero"], ["steps_scalar"]),
        helper.make_node("Range", ["zero_scalar", "steps_scalar", "one_scalar"], ["positions"]),
        helper.make_node("Mod", ["positions", "two"], ["parity"]),
        helper.make_node("Mul", ["values", "zero_f"], ["zero_values"]),
        helper.make_node("Cast", ["zero_values"], ["zero_ids"], to=TensorProto.INT64),
        helper.make_node("Add", ["zero_ids", "parity"], ["index"]),
        helper.make_node("Gather", ["table", "index"], ["scores"], axis=0),
    ]
    inits = [const("starts", [0, 0, 4]), const("ends", [1, 1, 2**31 - 1]),
             const("axes", [1, 2, 3]), const("steps", [1, 1, 8]), const("to_rows", [0, -1]),
             const("zero", [0]), const("one", [1]), const("zero_scalar", 0),
             const("one_scalar", 1), const("two", 2), const("zero_f", 0.0, np.float32)]
    for percent in (65, 90):
        p = percent / 100.0
        table = np.full((2, 16), (1.0 - p) / 15, dtype=np.float32)
        table[0, 1] = p
        table[1, 0] = p
        out = helper.make_tensor_value_info("scores", TensorProto.FLOAT, [None, None, 16])
        save(folder, "rec_fixed_%d" % percent, nodes, [image_input(48)], [out],
             inits + [numpy_helper.from_array(table, "table")])
    # The same, declaring other input heights: the largest one accepted and one far beyond.
    for height in (128, 65536):
        save(folder, "rec_fixed_height_%d" % height, nodes, [image_input(height)], [out],
             inits + [numpy_helper.from_array(table, "table")])


VOCAB_SIZE = 10  # the test vocabulary file has 9 lines: id 9 is beyond it
POSITIONS = 260  # start token + max_new_tokens (at most 256) + spare

# Generated tokens per class (class from the crop's mean normalised gray m:
# 0 below -0.5, 1 below 0, 2 below 0.5, 3 from 0.5: white crops are class 3), and the
# probability of each; after the listed tokens the last one repeats.
HANDWRITING_SEQUENCES = {
    "mixed": {0: ([2], [0.7]),
              1: ([4, 6, 3, 9, 5, 2], [0.9, 0.9, 0.9, 0.9, 0.9, 0.9]),
              2: ([8], [0.8]),
              3: ([4, 5, 2], [0.9, 0.8, 0.7])},
}
for _percent in (45, 60, 90):
    HANDWRITING_SEQUENCES["p%d" % _percent] = {
        c: ([4, 5, 2], [_percent / 100.0] * 3) for c in range(4)}


def logit_table(sequences):
    table = np.zeros((4, POSITIONS, VOCAB_SIZE), dtype=np.float32)
    for c, (tokens, probabilities) in sequences.items():
        for position in range(POSITIONS):
            i = min(position, len(tokens) - 1)
            p = probabilities[i]
            table[c, position, tokens[i]] = np.log(p * (VOCAB_SIZE - 1) / (1.0 - p))
    return table


def handwriting(folder):
    encoder = [
        helper.make_node("ReduceMean", ["pixel_values"], ["mean"], axes=[1, 2, 3], keepdims=1),
        helper.make_node("Reshape", ["mean", "to_hidden"], ["last_hidden_state"]),
    ]
    hidden = helper.make_tensor_value_info("last_hidden_state", TensorProto.FLOAT, ["batch", 1, 1])
    pixels = helper.make_tensor_value_info("pixel_values", TensorProto.FLOAT, ["batch", 3, "s", "s"])
    save(folder, "hw_encoder", encoder, [pixels], [hidden], [const("to_hidden", [-1, 1, 1])])
    int_hidden = helper.make_tensor_value_info("int_hidden", TensorProto.INT64, ["batch", 1, 1])
    save(folder, "hw_encoder_int_output",
         encoder + [helper.make_node("Cast", ["last_hidden_state"], ["int_hidden"], to=TensorProto.INT64)],
         [pixels], [int_hidden], [const("to_hidden", [-1, 1, 1])])

    ids = helper.make_tensor_value_info("input_ids", TensorProto.INT64, ["batch", "length"])
    states = helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT,
                                           ["batch", "tokens", "width"])
    body = [
        helper.make_node("ReduceMean", ["encoder_hidden_states"], ["h"], axes=[1, 2], keepdims=0),
        helper.make_node("Add", ["h", "one_f"], ["h1"]),
        helper.make_node("Mul", ["h1", "two_f"], ["h2"]),
        helper.make_node("Floor", ["h2"], ["h3"]),
        helper.make_node("Clip", ["h3", "zero_f", "three_f"], ["h4"]),
        helper.make_node("Cast", ["h4"], ["cls"], to=TensorProto.INT64),
        helper.make_node("Gather", ["table", "cls"], ["all_positions"], axis=0),
        helper.make_node("Shape", ["input_ids"], ["ids_shape"]),
        helper.make_node("Gather", ["ids_shape", "one"], ["length"]),
        helper.make_node("Slice", ["all_positions", "zero", "length", "one"], ["logits"]),
    ]
    inits = [const("zero", [0]), const("one", [1]), const("one_f", 1.0, np.float32),
             const("two_f", 2.0, np.float32), const("zero_f", 0.0, np.float32),
             const("three_f", 3.0, np.float32)]
    logits = helper.make_tensor_value_info("logits", TensorProto.FLOAT, ["batch", "length", VOCAB_SIZE])
    for name, sequences in HANDWRITING_SEQUENCES.items():
        table = numpy_helper.from_array(logit_table(sequences), "table")
        save(folder, "hw_decoder_" + name, body, [ids, states], [logits], inits + [table])
    table = numpy_helper.from_array(logit_table(HANDWRITING_SEQUENCES["mixed"]), "table")
    save(folder, "hw_decoder_swapped_inputs", body, [states, ids], [logits], inits + [table])
    extra = helper.make_tensor_value_info("attention_mask", TensorProto.INT64, ["batch", "length"])
    save(folder, "hw_decoder_three_inputs", body, [ids, states, extra], [logits], inits + [table])
    last = helper.make_tensor_value_info("last_logits", TensorProto.FLOAT, ["batch", VOCAB_SIZE])
    save(folder, "hw_decoder_rank2", body + [
        helper.make_node("ReduceMax", ["logits"], ["last_logits"], axes=[1], keepdims=0)],
        [ids, states], [last], inits + [table])
    # Runs for batches of 6 only: any other batch cannot take the shape [6, -1, V].
    sixes = helper.make_tensor_value_info("six_logits", TensorProto.FLOAT, [6, None, VOCAB_SIZE])
    save(folder, "hw_decoder_fails", body + [
        helper.make_node("Reshape", ["logits", "six_rows"], ["six_logits"])],
        [ids, states], [sixes], inits + [table, const("six_rows", [6, -1, VOCAB_SIZE])])


def named_inputs(folder):
    """Identity models whose input names test the session's name lookup."""
    for name, inputs in {"inputs_exact": ["pixel_values", "input_ids"],
                         "inputs_longer": ["pixel_values", "decoder_input_ids_2"]}.items():
        values = [helper.make_tensor_value_info(inputs[0], TensorProto.FLOAT, [1, 3, 48, "w"]),
                  helper.make_tensor_value_info(inputs[1], TensorProto.INT64, [1, "n"])]
        outputs = [helper.make_tensor_value_info("pixels_out", TensorProto.FLOAT, [1, 3, 48, "w"]),
                   helper.make_tensor_value_info("ids_out", TensorProto.INT64, [1, "n"])]
        nodes = [helper.make_node("Identity", [inputs[0]], ["pixels_out"]),
                 helper.make_node("Identity", [inputs[1]], ["ids_out"])]
        save(folder, name, nodes, values, outputs)
    constant = helper.make_node("Constant", [], ["value"],
                                value=numpy_helper.from_array(np.ones(2, np.float32)))
    save(folder, "no_inputs", [constant], [],
         [helper.make_tensor_value_info("value", TensorProto.FLOAT, [2])])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    detectors(folder)
    recognisers(folder)
    fixed_recognisers(folder)
    handwriting(folder)
    named_inputs(folder)


if __name__ == "__main__":
    main()
