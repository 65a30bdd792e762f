#!/usr/bin/python3
"""Writes the tiny ONNX models the recogniser tests run, into the folder given.

Detectors mark dark pixels: their probability map is 1 where the first normalised input
channel is below 0 (gray below 124), else 0. Recognisers are lookup tables: every 8th
input column (from column 4) of row 0 gives one time step, whose gray level p selects
row round(p / 8) of a table of 16 class scores (see RECOGNISER_TABLE).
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
    named_inputs(folder)


if __name__ == "__main__":
    main()
